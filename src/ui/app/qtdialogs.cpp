/*
 * Each call builds a Qt dialog on the stack, runs it modally and turns the way it was closed into
 * a plain result. The message box calls reduce the clicked button to an answer or a bool. The file
 * and text calls return an empty optional when the user cancels, so callers can tell that from a
 * real value.
 */
#include "ui/app/qtdialogs.h"

#include "ui/app/filedetails.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Null while none of the program's windows is active; the dialog then opens without a parent.
QWidget *owner()
{
    return QApplication::activeWindow();
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    }
    // Reached only by a value outside the cases above; the switch has no default, so a compiler
    // can warn when a new icon is left out.
    return QMessageBox::NoIcon;
}
}  // namespace

MsgAnswer QtDialogs::message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
{
    QMessageBox box(owner());
    // Qt names an untitled window after the program; a box meant to have no
    // caption gets a blank one instead.
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral(" ") : caption);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    if (buttons == MsgButtons::YesNo) {
        QPushButton *yes = box.addButton(QStringLiteral("&Tak"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("&Nie"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        // Esc and closing the box count as this button, so only a real choice of the other one
        // gives Yes.
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == static_cast<QAbstractButton *>(yes) ? MsgAnswer::Yes : MsgAnswer::No;
    }
    // Every value other than YesNo lands here, and the answer is Ok however the box is closed.
    box.addButton(QMessageBox::Ok);
    box.exec();
    return MsgAnswer::Ok;
}

std::optional<QString> QtDialogs::openFileName(const QString &caption, const QString &folder, const QString &filter)
{
    QFileDialog dialog(owner(), caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Must come before exec, which returns only after the dialog has closed.
    PolishFileDetails::install(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::saveFileName(const QString &caption, const QString &folder, const QString &filter,
                                               const QString &defaultSuffix)
{
    QFileDialog dialog(owner(), caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt adds this suffix only to a name typed without one.
    dialog.setDefaultSuffix(defaultSuffix);
    // The program asks about replacing a file itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    PolishFileDetails::install(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // May name a file that already exists, since Qt's own question is switched off above; the
    // caller has to ask before writing.
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::inputText(const QString &caption, const QString &prompt, const QString &initial)
{
    // Tells an empty text that was confirmed from a cancelled dialog: the first returns an empty
    // string, the second nullopt.
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

// True only when the first button is clicked; Enter pressed at once, Esc and closing the box all
// give false.
bool QtDialogs::choose(const QString &text, const QString &caption, MsgIcon icon, const QString &first,
                       const QString &second)
{
    QMessageBox box(owner());
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral(" ") : caption);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    // Each button's first letter is its Alt key.
    QPushButton *yes = box.addButton(u'&' + first, QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(u'&' + second, QMessageBox::RejectRole);
    // A key pressed by habit must not save what the question warns about.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == static_cast<QAbstractButton *>(yes);
}
