// The data files the build lays into the program folder: they must agree
// with the document layouts and with the formats the program reads.

#include "core/data/codepage.h"
#include "core/data/installation.h"
#include "core/data/linefile.h"
#include "core/documents/catalogue.h"
#include "core/documents/layout.h"
#include "core/render/calibration.h"
#include "core/render/calibrationfile.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The macro must expand to a string literal, because QStringLiteral takes nothing else. The
// helpers below resolve relative names against this folder.
const QString kProgramDir = QStringLiteral(KORDALIVA_PROGRAM_DIR);

// Relative names are written with backslashes, as in the installation list, and are turned round
// here so that they open on each platform. For example, grafika\m_p.bmp becomes the program folder
// plus /grafika/m_p.bmp.
QString programFile(const QString &relative)
{
    QString rel = relative;
    rel.replace(u'\\', u'/');
    return kProgramDir + u'/' + rel;
}

// A file that cannot be opened gives the same empty array as an empty one, so a test that needs
// content has to check for it first.
QByteArray bytesOf(const QString &relative)
{
    QFile f(programFile(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList linesOf(const QString &relative)
{
    QStringList lines;
    linefile::read(programFile(relative), &lines);
    return lines;
}

// Assertion messages and SCOPED_TRACE take standard strings, so names pass through here as UTF-8.
std::string s(const QString &text)
{
    return text.toStdString();
}

// The kinds that print words. Frames, dotted lines and graphics are left out, which matters both
// for the text groups and for the drawing order checked below.
bool isText(FieldKind k)
{
    return k == FieldKind::Label || k == FieldKind::Edit || k == FieldKind::ComboBox || k == FieldKind::Memo;
}

// An opaque picture: everything drawn before it under its rectangle is hidden.
bool isPicture(const QString &name)
{
    // A graphic whose name contains RAMKA does not count as a covering picture, so it has to keep
    // its layout position and may follow texts. GRAFIKA: PIECZATKA ZDJECIA does count.
    return name.startsWith(QLatin1String("GRAFIKA: ")) && !name.contains(QLatin1String("RAMKA"));
}

// What a calibration line must hold for one printed object.
struct Expected
{
    // For a memo split into lines this is the name of the single line, which differs in role from
    // object->name, the name of the whole memo.
    QString name;
    QRect box;  // left, top, right, bottom as stored
    // Not owned: it points into the layout's object list, which has to outlive this entry. All the
    // lines of one split memo share the same object, and so its font and alignment.
    const LayoutObject *object;
};

// Builds the entries in layout order, which checkCalibration later relies on when it compares
// sequences.
std::vector<Expected> expectedEntries(DocId id)
{
    const DocumentType &type = catalogue::type(id);
    std::vector<Expected> out;
    for (const LayoutObject &o : layouts::of(id).objects) {
        // A memo is calibrated line by line except on a certificate, where it stays one entry. A
        // memo with three line entries therefore adds three expected lines on a grade sheet but
        // one on a certificate.
        if (o.kind() == FieldKind::Memo && !type.isCertificate()) {
            for (const MemoLineEntry &m : DocumentLayout::memoLineEntries(o))
                out.push_back({m.name, QRect(QPoint(m.left, m.top), QPoint(m.right, m.bottom)), &o});
        } else {
            // Building the rectangle from two corner points makes right() and bottom() return the
            // stored numbers. Building it from a width and height would shift them by one, since
            // QRect counts its last pixel as inside.
            out.push_back({o.name, QRect(QPoint(o.left, o.top), QPoint(o.right, o.bottom)), &o});
        }
    }
    return out;
}

// Compares one calibration file with the layout of a document, line by line.
void checkCalibration(const QString &file, DocId id)
{
    // The trace puts the file name into each failure, which is needed because one test runs this
    // helper for the whole catalogue.
    SCOPED_TRACE(s(file));
    // A fatal assertion in a helper leaves the helper alone, so the caller goes on to the next
    // document.
    ASSERT_TRUE(QFileInfo::exists(programFile(file)));
    const QStringList lines = linesOf(file);
    const std::vector<Expected> expected = expectedEntries(id);
    ASSERT_EQ(size_t(lines.size()), expected.size()) << "one line per printed object";

    // The values point into the vector above, which must not grow or be reassigned while the map
    // is in use.
    QHash<QString, const Expected *> byName;
    for (const Expected &e : expected)
        byName.insert(e.name, &e);
    // A repeated name would overwrite the earlier key, so two objects with one name leave the map
    // one entry short of the vector.
    ASSERT_EQ(size_t(byName.size()), expected.size()) << "entry names are unique";

    QStringList fileOrder;
    // One entry is reused for all lines; the parser has to fill it anew each time, or the
    // comparisons below would see values of the previous line.
    CalibrationEntry entry;
    for (const QString &line : lines) {
        SCOPED_TRACE(s(line));
        ASSERT_TRUE(calibration::vFunWczytajWpisKalibracji(line, entry));
        // value() gives a null pointer for an unknown name. Stopping there also guarantees that
        // each name put into fileOrder can be looked up again without a check.
        const Expected *e = byName.value(entry.name);
        ASSERT_NE(e, nullptr) << "names no object of the layout";
        fileOrder << entry.name;
        const LayoutObject &o = *e->object;
        // The box comes from the expected entry rather than the object, because a memo line has a
        // box of its own. The font and alignment below come from the object.
        EXPECT_EQ(entry.left, e->box.left());
        EXPECT_EQ(entry.top, e->box.top());
        EXPECT_EQ(entry.right, e->box.right());
        EXPECT_EQ(entry.bottom, e->box.bottom());
        EXPECT_EQ(entry.fontName, o.font.family);
        EXPECT_EQ(entry.fontSize, o.font.size);
        EXPECT_EQ(entry.alignment, o.align);
        // The entry keeps the style flags as numbers, so a true flag has to be stored as exactly 1
        // and a false one as 0.
        EXPECT_EQ(entry.bold, int(o.font.bold));
        EXPECT_EQ(entry.italic, int(o.font.italic));
        EXPECT_EQ(entry.underline, int(o.font.underline));
        EXPECT_EQ(entry.strikeOut, int(o.font.strikeOut));
        // The values as written and nothing else.
        EXPECT_EQ(line, calibration::formatLine(entry));
        EXPECT_LT(line.size(), 500) << "the single-entry rewrite reads at most 499 characters";
    }

    // Apart from the pictures, which come first, the layout order stands.
    QStringList layoutOrder, otherOrder;
    // Both lists drop the pictures and are then compared whole. That catches a swapped pair of
    // texts, and also a text listed twice in place of another, which the line count alone would
    // let through.
    for (const Expected &e : expected)
        if (!isPicture(e.name))
            layoutOrder << e.name;
    for (const QString &name : fileOrder)
        if (!isPicture(name))
            otherOrder << name;
    EXPECT_EQ(otherOrder, layoutOrder);

    // No text may be drawn before a picture that covers it.
    bool textSeen = false;
    // One pass over the file order is enough, since a picture can hide only what was drawn
    // earlier. The order picture, text, picture fails at the third name.
    for (const QString &name : fileOrder) {
        if (isPicture(name)) {
            EXPECT_FALSE(textSeen) << s(name) << " would hide texts drawn before it";
        } else if (isText(byName.value(name)->object->kind())) {
            // Frames and dotted lines do not set the flag, so they may stand before a picture.
            textSeen = true;
        }
    }
}

}  // namespace

// The file is found through the catalogue entry, so a file named by two documents would have to
// match both layouts.
TEST(InstalledCalibration, EveryDocumentsFileListsItsWholeLayout)
{
    for (const DocumentType &t : catalogue::all())
        checkCalibration(t.calibrationFile, t.id);
}

TEST(InstalledCalibration, TheDialogsGroupsSplitTheTextsByPageAndKind)
{
    // On a two-page certificate every text belongs to the group of its page
    // and kind; on a one-page document all are of page 1.
    const struct
    {
        // The two cases cover both values of the one-page flag that groupOf takes.
        DocId id;
        bool onePage;
    } documents[] = {{DocId::Klasa1, false}, {DocId::ArkuszStr2, true}};
    for (const auto &d : documents) {
        SCOPED_TRACE(catalogue::index(d.id));
        const QStringList lines = linesOf(catalogue::type(d.id).calibrationFile);
        const std::vector<Expected> expected = expectedEntries(d.id);
        // The groups checked here run from 0 to 3, and the zero initialiser matters because the
        // counters are only ever incremented.
        int counts[calibration::kGroupCount] = {};
        for (const Expected &e : expected) {
            const int group = calibration::groupOf(e.name, d.onePage);
            if (!isText(e.object->kind())) {
                // Objects without text belong to no group, which groupOf reports as -1.
                EXPECT_EQ(group, -1) << s(e.name);
                continue;
            }
            const bool page2 = e.object->page() == 2;
            // Variables take groups 0 and 1, constants 2 and 3, and page 2 adds one. A constant on
            // page 2 thus gives 2 + 1 = 3. The kind is read from the object's own name, while
            // groupOf is asked about the entry name, so split memo lines must land in their memo's
            // group.
            const int wanted = (fieldname::isVariable(e.object->name) ? 0 : 2) + (page2 ? 1 : 0);
            EXPECT_EQ(group, wanted) << s(e.name);
            // The expectation above does not stop the test, so a negative group has to be kept
            // from indexing the array.
            if (group >= 0)
                ++counts[group];
        }
        EXPECT_GT(counts[0], 0);
        EXPECT_GT(counts[2], 0);
        // The page 2 groups must be filled on the two-page document and empty on the other; the
        // comparison of two truth values states both in one line.
        EXPECT_EQ(counts[1] > 0, !d.onePage);
        EXPECT_EQ(counts[3] > 0, !d.onePage);
        // Basic mode lists the lines containing "ZMIENNA": no constant may carry it.
        for (const QString &line : lines) {
            // A calibration line opens with the object's name in angle brackets, so the prefix
            // picks out the constants.
            if (line.startsWith(QLatin1String("<STALY_"))) {
                EXPECT_FALSE(line.contains(QLatin1String("ZMIENNA"))) << s(line);
            }
        }
    }
}

TEST(InstallationList, NamesEveryInstalledFileAfterItsFolder)
{
    const QStringList lines = linesOf(QStringLiteral("pliki_katalogi.set"));
    ASSERT_FALSE(lines.isEmpty());
    // Both sets keep the backslash spelling of the list, so later lookups have to use backslashes
    // too.
    QSet<QString> folders, files;
    for (const QString &line : lines) {
        SCOPED_TRACE(s(line));
        if (line.startsWith(QLatin1String("<FOLDER>"))) {
            // Eight is the length of the <FOLDER> tag; the rest of the line is the path.
            const QString folder = line.mid(8);
            EXPECT_TRUE(files.isEmpty()) << "folders come before the files";
            folders.insert(folder);
            continue;
        }
        // Any line that is not a folder must be a file, so a blank or misspelt line ends the test
        // here.
        ASSERT_TRUE(line.startsWith(QLatin1String("<PLIK>")));
        const QString file = line.mid(6);
        EXPECT_FALSE(file.contains(u'/')) << "paths use \\";
        // The last backslash separates the whole parent path: a\b\c.bmp needs the folder a\b, not
        // just a. A file directly in the program folder gives -1 and needs no folder line.
        const qsizetype slash = file.lastIndexOf(u'\\');
        if (slash >= 0) {
            EXPECT_TRUE(folders.contains(file.left(slash))) << "its folder is not listed before it";
        }
        EXPECT_TRUE(QFileInfo(programFile(file)).isFile());
        EXPECT_FALSE(files.contains(file)) << "listed twice";
        files.insert(file);
    }

    // Files the list may not omit. The loop below adds what the catalogue names, so a new document
    // type extends the requirement by itself.
    QStringList required{QStringLiteral("ustawienia.set"), QStringLiteral("marginesy.set"),
                         QStringLiteral("lista_miast.txt"), QStringLiteral("lista_woj.txt"),
                         QStringLiteral("grafika\\m_p.bmp"), QStringLiteral("grafika\\orzel.svg")};
    for (const DocumentType &t : catalogue::all())
        required << t.calibrationFile << t.backgrounds;
    for (const QString &file : required)
        EXPECT_TRUE(files.contains(file)) << s(file);
    EXPECT_TRUE(folders.contains(QStringLiteral("aktualizacja"))) << "the update window downloads into it";
    // These stay in the program folder.
    for (const char *file : {"pliki_katalogi.set", "kordaliva.svg", "aktualizacja.gpg"})
        EXPECT_FALSE(files.contains(QLatin1String(file))) << file;
}

TEST(InstallationList, AFirstStartCopiesTheWholeListIntoTheDataFolder)
{
    // The test environment has its own program and data folders. The installed files are copied
    // into the first, and the installation then has to carry them into the second.
    TestEnv t;
    const QStringList lines = linesOf(QStringLiteral("pliki_katalogi.set"));
    QStringList files;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("<PLIK>")))
            files << line.mid(6).replace(u'\\', u'/');
    // The list itself goes over separately, because it does not appear among its own entries.
    ASSERT_TRUE(QFile::copy(programFile(QStringLiteral("pliki_katalogi.set")),
                            t.programFile(QStringLiteral("pliki_katalogi.set"))));
    // QFile::copy creates no folders, hence the mkpath. It also refuses to overwrite, so a file
    // listed twice would fail here.
    for (const QString &file : files) {
        QDir().mkpath(QFileInfo(t.programFile(file)).absolutePath());
        ASSERT_TRUE(QFile::copy(programFile(file), t.programFile(file))) << s(file);
    }

    Installation installation(t.env);
    // A complete program folder must be accepted without a single dialog, and the return value
    // alone would not show that one had appeared.
    ASSERT_TRUE(installation.bFunSprawdzPlikiKatalogi());
    EXPECT_TRUE(t.dialogs.shown.empty());
    // Comparing raw bytes against the installed original also catches a copy that converted line
    // ends or encoding.
    for (const QString &file : files)
        EXPECT_EQ(readBytes(t.dataFile(file)), bytesOf(file)) << s(file);
}

TEST(InstalledText, FilesAreWindows1250WithCrLf)
{
    QStringList files{QStringLiteral("pliki_katalogi.set"), QStringLiteral("marginesy.set"),
                      QStringLiteral("lista_miast.txt"), QStringLiteral("lista_woj.txt")};
    for (const DocumentType &t : catalogue::all())
        files << t.calibrationFile;
    for (const QString &file : files) {
        SCOPED_TRACE(s(file));
        // An unreadable file arrives as an empty array, so this check has to come before the
        // counts, which would all be zero and agree.
        const QByteArray bytes = bytesOf(file);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Together the two counts force strict pairs. The bytes a CR LF CR b CR LF hold two pairs
        // and two LFs but three CRs, so the second count fails.
        EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << "every line ends in CR LF";
        EXPECT_EQ(bytes.count('\r'), bytes.count('\n')) << "no CR alone";
        const QString text = cp1250::decode(bytes);
        EXPECT_FALSE(text.contains(QChar(QChar::ReplacementCharacter))) << "a byte has no character";
        // The round trip shows that decoding loses nothing: each byte must map to a character that
        // maps back to the same byte.
        EXPECT_EQ(cp1250::encode(text), bytes);
    }
    // Existence is checked separately because size() is 0 for an absent file as well as for an
    // empty one.
    EXPECT_TRUE(QFileInfo(programFile(QStringLiteral("ustawienia.set"))).isFile());
    EXPECT_EQ(QFileInfo(programFile(QStringLiteral("ustawienia.set"))).size(), 0);
}

TEST(InstalledPictures, BackgroundsHoldThePagePictureWithAMargin)
{
    // The page picture is laid into (74,74)-(957,1388) of its background.
    QSet<QString> backgrounds;
    // Documents may name the same background, and the set makes each picture load once.
    for (const DocumentType &t : catalogue::all())
        for (const QString &b : t.backgrounds)
            backgrounds.insert(b);
    for (const QString &file : backgrounds) {
        SCOPED_TRACE(s(file));
        // Naming the format makes the reader treat the content as BMP whatever the extension says.
        const QImage img(programFile(file), "BMP");
        ASSERT_FALSE(img.isNull());
        // The far edge plus the same 74 pixels as on the near side gives a least size of 1031 x
        // 1462.
        EXPECT_GE(img.width(), 957 + 74);
        EXPECT_GE(img.height(), 1388 + 74);
        // One byte a pixel keeps the file small: 1032 bytes a padded row times 1462 rows is about
        // 1.5 million, under the limit of 2,097,152. Three bytes a pixel would exceed it.
        EXPECT_EQ(img.format(), QImage::Format_Indexed8);
        EXPECT_LT(QFileInfo(programFile(file)).size(), 2 * 1024 * 1024);
    }
}

TEST(InstalledPictures, OnlyTheDistinctionPageCarriesTheNationalColours)
{
    // Red pixels (strong red, little green and blue) along the diagonal band.
    auto redShare = [](const QString &file) {
        // Converting first lets the pixel test work on plain colours whatever format the file was
        // loaded in.
        const QImage img = QImage(programFile(file), "BMP").convertToFormat(QImage::Format_RGB32);
        qint64 red = 0;
        // Every second pixel of every second row is looked at, a quarter of the picture, which is
        // why the divisor below halves both sides.
        for (int y = 0; y < img.height(); y += 2)
            for (int x = 0; x < img.width(); x += 2) {
                const QRgb c = img.pixel(x, y);
                red += qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 110;
            }
        // A picture that failed to load gives 0.0 / 0, which is not a number. It is neither above
        // 0.02 nor equal to 0.0, so both kinds of check below fail on it.
        return double(red) / (img.width() / 2 * (img.height() / 2));
    };
    EXPECT_GT(redShare(QStringLiteral("grafika\\sw_str1_prw_wyr.bmp")), 0.02);
    for (const char *file : {"grafika\\sw_str1_prw.bmp", "grafika\\sw_str2_prw.bmp",
                             "grafika\\arkusz_pionowa_prw.bmp", "grafika\\arkusz_pozioma_prw.bmp",
                             "grafika\\wywiadowka_prw.bmp"})
        EXPECT_EQ(redShare(QLatin1String(file)), 0.0) << file;

    // The band runs from the lower left to the upper right corner.
    const QImage wyr(programFile(QStringLiteral("grafika\\sw_str1_prw_wyr.bmp")), "BMP");
    // Fifteen pixels right and down of the centre lies just below the rising diagonal, on the side
    // where the band has to be red.
    const QRgb centre = wyr.pixel(wyr.width() / 2 + 15, wyr.height() / 2 + 15);
    EXPECT_GT(qRed(centre), 180);
    EXPECT_LT(qGreen(centre), 90);
}

TEST(InstalledPictures, SealPlaceIsACircleOnWhite)
{
    const QImage img(programFile(QStringLiteral("grafika\\m_p.bmp")), "BMP");
    ASSERT_FALSE(img.isNull());
    EXPECT_GE(img.width(), 200);
    EXPECT_EQ(img.width(), img.height());
    // The picture is square, so one length serves both axes. The mask below drops the alpha byte,
    // which pixel() returns along with the colour.
    const int w = img.width();
    // White in the corners and the middle, ink on the circle.
    for (const QPoint p : {QPoint(0, 0), QPoint(w - 1, w - 1), QPoint(w / 2, w / 2)})
        EXPECT_EQ(img.pixel(p) & 0xffffff, 0xffffffu);
    // Walks the middle row from the left edge to the centre. A closed circle around the centre has
    // to cross that row, so at least one dark pixel must turn up.
    int inked = 0;
    for (int x = 0; x < w / 2; ++x)
        inked += qGray(img.pixel(x, w / 2)) < 128;
    EXPECT_GE(inked, 1);
}

TEST(InstalledPictures, EagleIsPlainSvgThatRenders)
{
    const QByteArray svg = bytesOf(QStringLiteral("grafika\\orzel.svg"));
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    // The search runs on the raw bytes, so these words may not occur even inside an SVG comment or
    // a title.
    for (const char *unsupported : {"<style", "style=", "<filter", "<image", "<script"})
        EXPECT_FALSE(svg.contains(unsupported)) << unsupported;

    // Drawn into the certificate's rectangle it leaves ink in the middle and
    // keeps to its box.
    QImage img(93 * 4, 110 * 4, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so without the fill the dark count would depend on
    // leftover memory.
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&img);
        renderer.render(&p, QRectF(0, 0, img.width(), img.height()));
    }
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            dark += qGray(img.pixel(x, y)) < 100;
    // The canvas has 372 x 440 = 163,680 pixels, so from 4,911 to 81,839 of them must be dark. An
    // empty drawing fails the lower bound.
    const double share = double(dark) / (img.width() * img.height());
    EXPECT_GT(share, 0.03);
    EXPECT_LT(share, 0.5) << "line art, not a black blot";
}

// Stretched into its box, the eagle leaves no ink outside it: drawn at four
// pixels a unit in the middle of a canvas three times its size.
TEST(InstalledPictures, EagleKeepsItsInkInsideItsBox)
{
    QSvgRenderer renderer(bytesOf(QStringLiteral("grafika\\orzel.svg")));
    ASSERT_TRUE(renderer.isValid());
    // The box covers x 372 to 743 and y 440 to 879 of a canvas of 1116 x 1320, leaving a full box
    // of room on each side for stray ink to show.
    const QRect box(93 * 4, 110 * 4, 93 * 4, 110 * 4);
    QImage img(box.width() * 3, box.height() * 3, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(box));
    }
    // Starts as a null rectangle, which a union ignores, and grows into the bounding box of all
    // pixels that are not pure white. Even a faint smoothed edge pixel counts.
    QRect ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    // A drawing that left nothing must fail here rather than be judged by the containment check.
    ASSERT_FALSE(ink.isEmpty());
    // The message gives the ink relative to the box, so a drawing that fills it exactly reads
    // 0..371 x 0..439.
    EXPECT_TRUE(box.contains(ink)) << "ink " << ink.left() - box.left() << ".." << ink.right() - box.left() << " x "
                                   << ink.top() - box.top() << ".." << ink.bottom() - box.top() << " in a box of "
                                   << box.width() << " x " << box.height();
}

TEST(InstalledMargins, SetsParseAndFitTheirSheets)
{
    // "<" name ">" p1-left "," p1-right "," p1-top "," p1-bottom "," and the same for page 2.
    static const QRegularExpression form(QStringLiteral("^<([^>]+)>(-?\\d+(?:,-?\\d+){7})$"));
    const QStringList lines = linesOf(QStringLiteral("marginesy.set"));
    ASSERT_GE(lines.size(), 3);
    QSet<QString> names;
    // Holds one set for each line in file order, so a set's index is its line number from zero.
    // The presets choose sets by that number, which makes the line order part of the format.
    std::vector<std::vector<int>> sets;
    for (const QString &line : lines) {
        SCOPED_TRACE(s(line));
        const QRegularExpressionMatch m = form.match(line);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_FALSE(names.contains(m.captured(1)));
        names.insert(m.captured(1));
        std::vector<int> v;
        for (const QString &n : m.captured(2).split(u','))
            v.push_back(n.toInt());
        sets.push_back(v);
    }

    // Sheet sizes in mm, width x height as the printer holds them.
    const struct
    {
        int set;
        int sheetWidth, sheetHeight;
    } fits[] = {
        {0, 210, 297},  // A4 portrait certificates
        {1, 210, 297},
        {2, 297, 210},  // landscape grade-sheet pages
        {3, 297, 420},  // A3 pages of form MEN-I/45b/2, which now have a set of their own
    };
    for (const auto &f : fits) {
        SCOPED_TRACE(f.set);
        const std::vector<int> &v = sets[size_t(f.set)];
        for (int page = 0; page < 2; ++page) {
            // Each page takes four numbers in the order left, right, top, bottom, so page 2 starts
            // at index 4 and its bottom is at index 7.
            const int left = v[size_t(page * 4)], right = v[size_t(page * 4 + 1)];
            const int top = v[size_t(page * 4 + 2)], bottom = v[size_t(page * 4 + 3)];
            EXPECT_GE(left, 3);
            EXPECT_GE(top, 3);
            // Right and bottom are positions measured from the sheet's left and top edges, not
            // margin widths. On A4 portrait they may reach 207 and 294.
            EXPECT_LE(right, f.sheetWidth - 3);
            EXPECT_LE(bottom, f.sheetHeight - 3);
            EXPECT_LT(left, right);
            EXPECT_LT(top, bottom);
        }
    }
    // The certificate set keeps the page nearly undistorted at about 0.21 mm a unit.
    const std::vector<int> &a4 = sets[0];
    // Millimetres for one layout unit across and down, taken from page 1 of the set. Equal values
    // mean that the page is not stretched.
    const double sx = double(a4[1] - a4[0]) / DocumentLayout::kPageWidth;
    const double sy = double(a4[3] - a4[2]) / DocumentLayout::kPageHeight;
    EXPECT_NEAR(sx, 0.21, 0.005);
    EXPECT_NEAR(sy, 0.21, 0.005);
}

// Every document's preset points at a set made for its sheet: the page fills
// most of the sheet, and a portrait page keeps its proportions.
TEST(InstalledMargins, EveryPresetPointsAtTheSetForItsSheet)
{
    const QStringList lines = linesOf(QStringLiteral("marginesy.set"));
    for (const DocumentType &type : catalogue::all()) {
        SCOPED_TRACE(s(type.idName));
        const PrintPreset &p = type.preset;
        // marginSet indexes the lines directly, so it has to be checked before the access below.
        ASSERT_LT(p.marginSet, lines.size());
        // Takes what follows the closing bracket of the name and splits it into the eight numbers.
        const QStringList v = lines[p.marginSet].mid(lines[p.marginSet].indexOf(u'>') + 1).split(u',');
        ASSERT_EQ(v.size(), 8);
        const bool a3 = p.paper == QStringLiteral("A3");
        const bool landscape = p.orientation == QStringLiteral("pozioma");
        // Doubles are needed here, since the shares below would be cut to 0 or 1 by whole-number
        // division.
        double width = a3 ? 297 : 210, height = a3 ? 420 : 297;
        if (landscape)
            std::swap(width, height);
        // Only the pages that the preset prints are judged; a one-page document's second set of
        // numbers is ignored.
        for (int page = 0; page < p.pages; ++page) {
            const int left = v[page * 4].toInt(), right = v[page * 4 + 1].toInt();
            const int top = v[page * 4 + 2].toInt(), bottom = v[page * 4 + 3].toInt();
            EXPECT_GE(left, 3);
            EXPECT_GE(top, 3);
            EXPECT_LE(right, width - 3);
            EXPECT_LE(bottom, height - 3);
            // This catches a set made for a smaller sheet. An A4 portrait set reaches at most 207
            // mm, and on A3 that is 207 / 297, about 0.70.
            EXPECT_GT((right - left) / width, 0.8);
            EXPECT_GT((bottom - top) / height, 0.8);
            if (!landscape) {
                const double sx = double(right - left) / DocumentLayout::kPageWidth;
                const double sy = double(bottom - top) / DocumentLayout::kPageHeight;
                // The ratio of the two scales may differ from 1 by 1.5 percent. Landscape pages
                // are exempt from it.
                EXPECT_NEAR(sx / sy, 1.0, 0.015);
            }
        }
    }
}

namespace {

// Polish dictionary order, independent of the generator's own.
int polishRank(QChar c)
{
    // The position gives the rank: a is 10, ą 11, b 12, and l and ł are 24 and 25. The letters q,
    // v and x stand at their Latin places.
    static const QString alphabet = QString::fromUtf8("aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż");
    // A space sorts before a hyphen and both before any letter, so a name of two words precedes a
    // longer single word with the same beginning.
    if (c == u' ' || c == u'-')
        return c == u' ' ? 0 : 1;
    const qsizetype i = alphabet.indexOf(c.toLower());
    // Characters outside the alphabet go after all letters, in code order. Case is ignored by the
    // lookup above.
    return i < 0 ? 1000 + c.unicode() : 10 + int(i);
}

// The first differing rank decides, and a name that begins another comes first. Łowicz precedes
// Łódź because o ranks 29 and ó 30. Equal names give false both ways, as a strict order requires.
bool polishBefore(const QString &a, const QString &b)
{
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        if (polishRank(a[i]) != polishRank(b[i]))
            return polishRank(a[i]) < polishRank(b[i]);
    return a.size() < b.size();
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

}  // namespace

TEST(InstalledLists, VoivodeshipsAreTheSixteen)
{
    // The whole list is compared, so the order counts as well, and an extra or blank line fails.
    const QStringList expected{
        u8("dolnośląskie"), u8("kujawsko-pomorskie"), u8("lubelskie"),      u8("lubuskie"),
        u8("łódzkie"),      u8("małopolskie"),        u8("mazowieckie"),    u8("opolskie"),
        u8("podkarpackie"), u8("podlaskie"),          u8("pomorskie"),      u8("śląskie"),
        u8("świętokrzyskie"), u8("warmińsko-mazurskie"), u8("wielkopolskie"), u8("zachodniopomorskie")};
    EXPECT_EQ(linesOf(QStringLiteral("lista_woj.txt")), expected);
}

TEST(InstalledLists, TownsAreManyUniqueAndInPolishOrder)
{
    const QStringList towns = linesOf(QStringLiteral("lista_miast.txt"));
    EXPECT_GE(towns.size(), 300);
    // The set drops repeats, so its size falls below the list's as soon as one name occurs twice.
    EXPECT_EQ(QSet<QString>(towns.begin(), towns.end()).size(), towns.size()) << "no town twice";
    for (const QString &town : towns) {
        EXPECT_FALSE(town.isEmpty());
        // A stray space would otherwise become part of the name and change its place in the order.
        EXPECT_EQ(town, town.trimmed()) << s(town);
        EXPECT_TRUE(town[0].isUpper()) << s(town);
    }
    // Comparing neighbours is enough, because the order is transitive. It is also strict, so equal
    // neighbours fail.
    for (qsizetype i = 1; i < towns.size(); ++i)
        EXPECT_TRUE(polishBefore(towns[i - 1], towns[i])) << s(towns[i - 1]) << " / " << s(towns[i]);

    // The largest cities, written with their Polish letters, in the nominative.
    for (const char *town : {"Warszawa", "Kraków", "Łódź", "Wrocław", "Poznań", "Gdańsk", "Szczecin", "Bydgoszcz",
                             "Lublin", "Białystok", "Katowice", "Gdynia", "Częstochowa", "Radom", "Toruń",
                             "Sosnowiec", "Rzeszów", "Kielce", "Gliwice", "Olsztyn", "Zielona Góra", "Bielsko-Biała",
                             "Bytom", "Opole", "Gorzów Wielkopolski", "Elbląg", "Płock", "Wałbrzych", "Tarnów",
                             "Chorzów", "Koszalin", "Kalisz", "Legnica", "Grudziądz", "Jaworzno", "Słupsk",
                             "Jastrzębie-Zdrój", "Nowy Sącz", "Jelenia Góra", "Siedlce", "Mysłowice", "Konin",
                             "Piła", "Piotrków Trybunalski", "Inowrocław", "Lubin", "Ostrów Wielkopolski", "Suwałki",
                             "Stargard", "Gniezno", "Ostrowiec Świętokrzyski", "Siemianowice Śląskie", "Głogów",
                             "Pabianice", "Leszno", "Żory", "Zamość", "Pruszków", "Łomża", "Ełk",
                             "Tomaszów Mazowiecki", "Chełm", "Mielec", "Kędzierzyn-Koźle", "Przemyśl",
                             "Stalowa Wola", "Tczew", "Biała Podlaska", "Bełchatów", "Świdnica", "Będzin",
                             "Zgierz", "Piekary Śląskie", "Racibórz", "Legionowo", "Ostrołęka", "Świętochłowice",
                             "Starachowice", "Zawiercie", "Wejherowo", "Puławy", "Wodzisław Śląski", "Starogard Gdański",
                             "Skierniewice", "Tarnobrzeg", "Skarżysko-Kamienna", "Radomsko", "Krosno", "Rumia",
                             "Dębica", "Kołobrzeg", "Otwock", "Ciechanów", "Kutno", "Nysa", "Żyrardów", "Świnoujście"})
        EXPECT_TRUE(towns.contains(u8(town))) << town;
}

TEST(InstalledLists, PolishOrderPlacesTheDiacriticLettersAfterTheirBases)
{
    // Checks of the order itself, so that a wrong comparator cannot pass the list.
    const struct
    {
        // The first name has to sort before the second. Będzin and Biała Podlaska, for instance,
        // are decided by ę at 17 against i at 21.
        const char *first, *second;
    } pairs[] = {
        {"Lubliniec", "Łańcut"}, {"Łowicz", "Łódź"},     {"Zwoleń", "Żagań"},       {"Będzin", "Biała Podlaska"},
        {"Sanok", "Ścinawa"},    {"Nowy Sącz", "Nowy Targ"}, {"Nowogard", "Nowy Sącz"}, {"Zawiercie", "Ząbki"},
    };
    for (const auto &p : pairs) {
        EXPECT_TRUE(polishBefore(u8(p.first), u8(p.second))) << p.first << " / " << p.second;
        // The reverse has to be false too, or a comparator that answers true to everything would
        // pass.
        EXPECT_FALSE(polishBefore(u8(p.second), u8(p.first))) << p.second << " / " << p.first;
    }
}
