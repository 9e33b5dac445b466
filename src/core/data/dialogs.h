#pragma once

#include <QString>

#include <optional>

enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

// Every message box, question, file dialog and input box of the program goes
// through here, so that tests can answer them and read what was shown.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    virtual MsgAnswer message(const QString &text, const QString &caption, MsgIcon icon,
                              MsgButtons buttons = MsgButtons::Ok) = 0;

    // A chosen path, or nothing when cancelled. filter in the toolkit's form,
    // e.g. "Kordaliva (*.kdl)".
    virtual std::optional<QString> openFileName(const QString &caption, const QString &folder,
                                                const QString &filter) = 0;
    virtual std::optional<QString> saveFileName(const QString &caption, const QString &folder,
                                                const QString &filter, const QString &defaultSuffix) = 0;
    virtual std::optional<QString> inputText(const QString &caption, const QString &prompt,
                                             const QString &initial) = 0;
    // A question whose two buttons say what they do ("Zapisz mimo to",
    // "Popraw"): true for the first. Enter and Escape take the second.
    virtual bool choose(const QString &text, const QString &caption, MsgIcon icon, const QString &first,
                        const QString &second) = 0;

    bool ask(const QString &text, const QString &caption, MsgIcon icon)
    {
        return message(text, caption, icon, MsgButtons::YesNo) == MsgAnswer::Yes;
    }
};

// Shows nothing and answers every question with No: for work without a
// window, where nothing may be replaced behind the user's back.
class SilentDialogs : public Dialogs
{
public:
    MsgAnswer message(const QString &, const QString &, MsgIcon, MsgButtons) override { return MsgAnswer::No; }
    std::optional<QString> openFileName(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    std::optional<QString> inputText(const QString &, const QString &, const QString &) override { return {}; }
    bool choose(const QString &, const QString &, MsgIcon, const QString &, const QString &) override { return false; }
};
