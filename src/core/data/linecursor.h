#pragma once

#include <QString>
#include <QStringList>

// Reads a range of lines one after another, like a text stream.
class LineCursor
{
public:
    explicit LineCursor(const QStringList &lines) : m_lines(&lines), m_pos(0), m_end(lines.size()) {}
    LineCursor(const QStringList &lines, qsizetype begin, qsizetype end)
        : m_lines(&lines), m_pos(begin), m_end(qMin(end, lines.size()))
    {
    }

    bool atEnd() const { return m_pos >= m_end; }
    const QString &next() { return (*m_lines)[m_pos++]; }
    qsizetype position() const { return m_pos; }

private:
    const QStringList *m_lines;
    qsizetype m_pos;
    qsizetype m_end;
};

namespace taggedline {

// A tagged line: "<" name ">" value. The name lies between the first "<" and
// the next ">", the value is everything after the first ">". False for a line
// without ">".
inline bool split(const QString &line, QString *name, QString *value)
{
    const qsizetype firstClose = line.indexOf(u'>');
    if (firstClose < 0)
        return false;
    const qsizetype open = line.indexOf(u'<');
    const qsizetype close = open < 0 ? -1 : line.indexOf(u'>', open + 1);
    *name = close < 0 ? QString() : line.mid(open + 1, close - open - 1);
    *value = line.mid(firstClose + 1);
    return true;
}

// A value as one line of a file: a line break inside it becomes a blank, so
// that no value can split its line or forge the next one.
inline QString oneLine(QString value)
{
    for (QChar &c : value) {
        if (c == u'\r' || c == u'\n')
            c = u' ';
    }
    return value;
}

// The writers' guard: a value that would split its line is made one line;
// any other is written byte for byte as it was read.
inline QString writtenAsOneLine(const QString &value)
{
    return value.contains(u'\n') ? oneLine(value) : value;
}

// "\t\t<name>value": the value lines of every block.
inline QString valueLine(const QString &name, const QString &value)
{
    return QStringLiteral("\t\t<") + name + u'>' + value;
}

}  // namespace taggedline
