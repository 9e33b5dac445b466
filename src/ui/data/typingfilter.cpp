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

// Undoes a user's edit that makes the text longer than the limit, unless the
// text was already longer (set by the program) and does not grow.
class LengthLimit : public QObject
{
public:
    LengthLimit(QLineEdit *edit, int limit) : QObject(edit), m_edit(edit), m_limit(limit)
    {
        connect(edit, &QLineEdit::textEdited, this, &LengthLimit::edited);
    }

protected:
    // Every edit of the user arrives as an event: what the field holds then
    // is what the edit started from.
    bool eventFilter(QObject *watched, QEvent *) override
    {
        // A focused edit gets its focus-out while it is being destroyed, when
        // only its QWidget part is left: nothing may be read from it then.
        if (!qobject_cast<QLineEdit *>(watched))
            return false;
        m_before = m_edit->text();
        m_cursorBefore = m_edit->cursorPosition();
        return false;
    }

private:
    void edited(const QString &text)
    {
        if (text.size() <= m_limit || text.size() <= m_before.size())
            return;
        const QString before = m_before;
        const int cursor = m_cursorBefore;
        m_edit->setText(before);
        m_edit->setCursorPosition(cursor);
    }

    QLineEdit *m_edit;
    int m_limit;
    QString m_before;
    int m_cursorBefore = 0;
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
