#include "ui/data/typingfilter.h"

#include "core/data/codepage.h"

#include <QComboBox>
#include <QLineEdit>

QValidator::State CodePageValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    return cp1250::canEncode(input) ? Acceptable : Invalid;
}

namespace {

// Keeps a user's edit within the limit: of what was typed, pasted or dropped
// only as much is kept as fits, unless the text was already longer (set by
// the program) and does not grow.
class LengthLimit : public QObject
{
public:
    LengthLimit(QLineEdit *edit, int limit) : QObject(edit), m_edit(edit), m_limit(limit), m_before(edit->text())
    {
        // The text an edit starts from, however the keys reach the field (a
        // list passes them on to its line without events). Read from the
        // field: a refused edit is announced after it has been put back.
        connect(edit, &QLineEdit::textChanged, this, [this] { m_before = m_edit->text(); });
        connect(edit, &QLineEdit::textEdited, this, &LengthLimit::edited);
    }

private:
    void edited(const QString &text)
    {
        const qsizetype allowed = qMax(qsizetype(m_limit), m_before.size());
        if (text.size() <= allowed)
            return;
        // The edit replaced the middle of the old text: what lies between the
        // common start and the common end is what came in.
        qsizetype start = 0;
        while (start < m_before.size() && start < text.size() && m_before[start] == text[start])
            ++start;
        qsizetype end = 0;
        while (end < m_before.size() - start && end < text.size() - start &&
               m_before[m_before.size() - 1 - end] == text[text.size() - 1 - end])
            ++end;
        const qsizetype kept = allowed - start - end;
        m_edit->setText(text.left(start + kept) + text.right(end));
        m_edit->setCursorPosition(int(start + kept));
    }

    QLineEdit *m_edit;
    int m_limit;
    QString m_before;
};

}  // namespace

void limitTyping(QLineEdit *edit, int limit)
{
    edit->setMaxLength(32767);
    edit->setValidator(new CodePageValidator(edit));
    if (limit > 0)
        edit->installEventFilter(new LengthLimit(edit, limit));
}

void limitTyping(QComboBox *combo, int limit)
{
    if (QLineEdit *edit = combo->lineEdit())
        limitTyping(edit, limit);
}
