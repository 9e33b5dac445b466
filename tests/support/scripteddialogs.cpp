/*
 * Stands in for the user: each dialog call is recorded first and then answered from the front of a
 * queue. Message boxes and questions go through answer(), file and input dialogs through next(). A
 * dialog the script did not foresee fails the test but still gets a reply, No or a cancel, so the
 * code under test can carry on.
 */
#include "scripteddialogs.h"

#include <gtest/gtest.h>

MsgAnswer ScriptedDialogs::message(const QString &text, const QString &caption, MsgIcon icon, MsgButtons buttons)
{
    shown.push_back({text, caption, icon, buttons, {}});
    return answer();
}

bool ScriptedDialogs::choose(const QString &text, const QString &caption, MsgIcon icon, const QString &first,
                             const QString &second)
{
    shown.push_back({text, caption, icon, MsgButtons::YesNo, {first, second}});
    // Any answer other than Yes counts as the second button.
    return answer() == MsgAnswer::Yes;
}

// Needs the box to be the last entry of shown, so callers push it first. Text and buttons are
// copied because back() may be another box once onShow has run.
MsgAnswer ScriptedDialogs::answer()
{
    // What runs while the box is up may show more.
    const QString text = shown.back().text;
    const MsgButtons buttons = shown.back().buttons;
    if (onShow)
        onShow(shown.back());
    // A box with only an Ok button uses up no scripted answer.
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return MsgAnswer::No;
    }
    const MsgAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

namespace {
// An empty queue is a test failure, while a queued nullopt is a scripted cancel and passes
// quietly; the caller gets nullopt for both.
std::optional<QString> next(std::deque<std::optional<QString>> &queue, const QString &what)
{
    if (queue.empty()) {
        ADD_FAILURE() << "unexpected dialog: " << what.toStdString();
        return std::nullopt;
    }
    const bool chosen = queue.front().has_value();
    const QString value = chosen ? *queue.front() : QString();
    queue.pop_front();
    if (!chosen)
        return std::nullopt;
    return value;
}
}  // namespace

std::optional<QString> ScriptedDialogs::openFileName(const QString &caption, const QString &folder,
                                                     const QString &filter)
{
    fileDialogs << QStringLiteral("open:") + caption + u'|' + filter;
    fileFolders << folder;
    return next(fileAnswers, caption);
}

std::optional<QString> ScriptedDialogs::saveFileName(const QString &caption, const QString &folder,
                                                     const QString &filter, const QString &)
{
    // The folder argument counts as the proposal too. The default suffix is not applied: the
    // scripted name comes back as it stands.
    proposals << folder;
    fileDialogs << QStringLiteral("save:") + caption + u'|' + filter;
    fileFolders << folder;
    return next(fileAnswers, caption);
}

std::optional<QString> ScriptedDialogs::inputText(const QString &caption, const QString &prompt, const QString &initial)
{
    proposals << initial;
    // Input boxes share this list with the file dialogs and are told apart by the prefix, as in
    // "input:Caption|Prompt".
    fileDialogs << QStringLiteral("input:") + caption + u'|' + prompt;
    return next(inputAnswers, caption);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown &s : shown)
        out << s.text;
    return out;
}
