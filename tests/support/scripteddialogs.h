#pragma once

#include "core/data/dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// Answers the program's dialogs from a script and keeps what was shown.
class ScriptedDialogs : public Dialogs
{
public:
    struct Shown
    {
        QString text;
        QString caption;
        MsgIcon icon = MsgIcon::None;
        MsgButtons buttons = MsgButtons::Ok;
        QStringList buttonTexts;  // of a question whose buttons have their own words
    };

    std::vector<Shown> shown;
    std::deque<MsgAnswer> answers;                      // for questions, in order; Yes is the first button
    std::deque<std::optional<QString>> fileAnswers;     // for open and save dialogs
    std::deque<std::optional<QString>> inputAnswers;    // for input boxes
    QStringList fileDialogs;                            // captions of the file dialogs shown
    QStringList proposals;                              // what input and save dialogs proposed
    QStringList fileFolders;                            // where each open or save dialog started
    std::function<void(const Shown &)> onShow;          // runs while a message box is up

    MsgAnswer message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) override;
    std::optional<QString> openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &filter,
                                        const QString &defaultSuffix) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &initial) override;
    bool choose(const QString &text, const QString &caption, MsgIcon icon, const QString &first,
                const QString &second) override;

    QStringList texts() const;

private:
    MsgAnswer answer();
};
