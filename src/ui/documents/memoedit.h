#pragma once

#include <QPlainTextEdit>

// A multi-line field of a grade-sheet page with its line limit. Text beyond
// the limit is cut back to the first lines at once, however it came in; Enter
// in a full field does nothing, so a user never sees a line appear and vanish.
// Only characters of the class files' code page can be typed or pasted.
class MemoEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    MemoEdit(int lineLimit, bool wraps, QWidget *parent = nullptr);

    int lineLimit() const { return m_limit; }
    // Sets the text as the program has it (already within the limit).
    void setLines(const QStringList &lines);
    QStringList lines() const;
    // The height that shows this many lines of the field's font whole.
    int heightFor(int lines) const;

signals:
    // The user changed the text; lines() is within the limit.
    void linesEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void changed();

    int m_limit;
    bool m_settingText = false;
    QString m_accepted;
};
