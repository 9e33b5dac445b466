/*
 * Builds a small modal box of fixed size about the program and puts it in the middle of the screen
 * when it is shown. The constructor places the widgets at fixed coordinates as children of the
 * dialog, which deletes them with itself. The dialog keeps no state of its own, and its button
 * just accepts it.
 */
#include "ui/update/aboutdialog.h"

#include "core/data/appenv.h"
#include "core/data/version.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TFOProgramie::TFOProgramie(AppEnv &env, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TFOProgramie"));
    setWindowTitle(QStringLiteral("O programie"));
    setModal(true);
    setFixedSize(kWidth, kHeight);

    // The default width leaves a margin of 12 on both sides: 316 - 24 = 292. The text can be
    // selected with the mouse, so that the user can copy it.
    auto label = [this](const QString &text, int x, int y, int width = kWidth - 24) {
        auto *l = new QLabel(text, this);
        l->setGeometry(x, y, width, 18);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    auto *heading = label(QStringLiteral("Autor programu:"), 12, 12, 230);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    label(QStringLiteral("Zespół programistów firmy Kestro"), 28, 32, 230);
    label(QStringLiteral("kontakt: Pomoc → Wyślij wiadomość"), 28, 50, 230);

    const QString lines[] = {
        QStringLiteral("Kestro – programy dla szkół"),
        QStringLiteral("Kordaliva: świadectwa, arkusze ocen"),
        QStringLiteral("i wykazy ocen zasadniczej szkoły zawodowej"),
        QStringLiteral("Wersja ") + version::text(),
        QStringLiteral("Licencja: na warunkach producenta,"),
        QStringLiteral("dla szkoły, która nabyła program"),
        QStringLiteral("www.kestro.pl"),
    };
    // Seven lines, 21 apart: the last starts at 90 + 6 * 21 = 216 and ends at 234, above the
    // button, whose top is at 291 - 12 - 25 = 254. A further line would reach 255 and touch it.
    int y = 90;
    for (const QString &line : lines) {
        label(line, 12, y);
        y += 21;
    }

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("IkonaLabel"));
    // Its left edge is 316 - 12 - 33 = 271; the labels beside it end at 28 + 230 = 258 at most,
    // hence their narrower width.
    icon->setGeometry(kWidth - 12 - 33, 12, 33, 33);
    icon->setPixmap(QIcon(env.programPath(QStringLiteral("kordaliva.svg"))).pixmap(33, 33));

    auto *close = new QPushButton(QStringLiteral("Zamknij"), this);
    close->setObjectName(QStringLiteral("ZamknijButton"));
    close->setGeometry(kWidth - 12 - 105, kHeight - 12 - 25, 105, 25);
    close->setDefault(true);
    close->setFocus();
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

void TFOProgramie::showEvent(QShowEvent *event)
{
    // In the middle of the screen, wherever the main window is.
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
