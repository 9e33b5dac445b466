#include "ui/documents/memoedit.h"

#include "core/data/codepage.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QtMath>

MemoEdit::MemoEdit(int lineLimit, bool wraps, QWidget *parent)
    : QPlainTextEdit(parent), m_limit(lineLimit)
{
    setLineWrapMode(wraps ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoEdit::changed);
}

void MemoEdit::setLines(const QStringList &lines)
{
    m_settingText = true;
    setPlainText(lines.join(u'\n'));
    m_accepted = toPlainText();
    m_settingText = false;
}

QStringList MemoEdit::lines() const
{
    const QString text = toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

int MemoEdit::heightFor(int lines) const
{
    // A line as the field lays it out: leading included, rounded up.
    QTextLayout probe(QStringLiteral("ŻÓgją"), font());
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(10000);
    probe.endLayout();
    const QMargins outer = contentsMargins();
    const QMargins inner = viewportMargins();
    // The scrolling counts the last line as shown only with a pixel to spare below it.
    return lines * qCeil(line.height()) + qCeil(2 * document()->documentMargin()) + 1 + outer.top() +
           outer.bottom() + inner.top() + inner.bottom();
}

void MemoEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A new line in a full field would push its last line out: typed text is never dropped.
    const bool joinsLines = textCursor().selectedText().contains(QChar::ParagraphSeparator);
    if (enter && m_limit > 0 && blockCount() >= m_limit && !joinsLines) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MemoEdit::changed()
{
    if (m_settingText)
        return;
    m_settingText = true;
    if (!cp1250::canEncode(toPlainText())) {
        // Back to what the field held before this edit.
        const int cursor = qMin(textCursor().position(), int(m_accepted.size()));
        setPlainText(m_accepted);
        QTextCursor c = textCursor();
        c.setPosition(cursor);
        setTextCursor(c);
    } else if (m_limit > 0 && blockCount() > m_limit) {
        const QTextBlock last = document()->findBlockByNumber(m_limit - 1);
        QTextCursor surplus(document());
        surplus.setPosition(last.position() + last.length() - 1);
        surplus.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        surplus.removeSelectedText();
    }
    m_settingText = false;
    m_accepted = toPlainText();
    emit linesEdited();
}
