/*
 * Declares the Qt versions of the program's dialog calls, so that code written against the Dialogs
 * interface needs no Qt widgets itself. An empty optional means the user cancelled, which differs
 * from an empty text.
 */
#pragma once

#include "core/data/dialogs.h"

class QWidget;

// The real dialogs: Qt message boxes and file dialogs, modal to the active window.
class QtDialogs : public Dialogs
{
public:
    MsgAnswer message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons) override;
    std::optional<QString> openFileName(const QString &caption, const QString &folder, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &filter,
                                        const QString &defaultSuffix) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &initial) override;
    // Two buttons with the caller's own captions; true means the first was clicked.
    bool choose(const QString &text, const QString &caption, MsgIcon icon, const QString &first,
                const QString &second) override;
};
