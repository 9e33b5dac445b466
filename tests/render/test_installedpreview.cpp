// The preview of every document on its installed calibration and blanks.
#include "core/documents/document.h"
#include "composedpreview.h"
#include "core/render/renderer.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

const QString kProgramDir = QStringLiteral(KORDALIVA_PROGRAM_DIR);

void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir dir(from);
    for (const QString &file : dir.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(dir.filePath(file), to + u'/' + file)) << file.toStdString();
}

// Every field written, long enough to run into the frames and lines around it.
void fill(Document &d, const QString &text)
{
    for (const LayoutObject &o : d.layout().objects) {
        if (!d.isSaved(o.name) || !fieldname::isVariable(o.name))
            continue;
        if (o.kind() == FieldKind::Memo) {
            QStringList lines;
            for (int i = 0; i < o.memoLines; ++i)
                lines << text;
            d.setMemoLines(o.name, lines);
        } else {
            d.setText(o.name, text);
        }
    }
}

}  // namespace

// Whatever the preview keeps from one drawing to the next, each drawing
// shows exactly the blank with the page picture played over it.
TEST(InstalledPreviewTest, EveryDocumentShowsItsBlankWithThePagePictureOverIt)
{
    TestEnv t;
    copyFolder(kProgramDir + QStringLiteral("/kalibracja"), t.dataFile(QStringLiteral("kalibracja")));
    copyFolder(kProgramDir + QStringLiteral("/grafika"), t.dataFile(QStringLiteral("grafika")));
    PageRenderer renderer(t.env);
    for (const DocumentType &type : catalogue::all()) {
        Document normal(type.id), wide(type.id), empty(type.id);
        fill(normal, QStringLiteral("bardzo dobry – ąęś 12"));
        fill(wide, QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
        for (const bool strike : {false, true}) {
            renderer.state.strikeEmpty = strike;
            for (const Document *d : {&normal, &wide, &empty, &normal, &normal}) {
                ASSERT_TRUE(renderer.vFunRysujSwiadectwo(*d, false)) << type.idName.toStdString();
                for (int page = 0; page < type.pages; ++page) {
                    const QImage expected =
                        composedFromScratch(t.env.dataPath(type.backgrounds[page]), renderer.page(page));
                    EXPECT_TRUE(renderer.previewImage(page) == expected)
                        << type.idName.toStdString() << " page " << page + 1 << (strike ? ", struck" : "");
                }
            }
        }
    }
    EXPECT_TRUE(t.dialogs.shown.empty());
}
