#include "core/people/gimfile.h"

#include "core/data/linecursor.h"
#include "core/people/studentrecord.h"

namespace gimfile {

namespace {
const QString kHeaderTag = QStringLiteral("<DANE SWIADECTW DLA:");
const QString kHeader = QStringLiteral("<DANE SWIADECTW DLA: ");
const QString kEntryEnd = QStringLiteral("</KONIEC DANYCH SWIADECTW>");
}  // namespace

QString upperAZ(QString text)
{
    for (QChar &c : text) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return text;
}

QStringList keys(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(kHeaderTag);
        if (at < 0)
            continue;
        // The text after "<DANE SWIADECTW DLA: " without the line's last
        // character, the ">". Counted from the tag rather than from the line's
        // start, so that an indented header still gives the key it names.
        const qsizetype from = at + kHeader.size();
        out.append(from < line.size() ? line.mid(from, line.size() - 1 - from) : QString());
    }
    return out;
}

bool readStudent(const QStringList &lines, const QString &key, StudentRecord &record)
{
    const QString wanted = kHeader + upperAZ(key) + u'>';
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!upperAZ(lines[i]).contains(wanted))
            continue;
        // A student without a block of its own must not take the next
        // student's: the block ends with the entry at the latest.
        qsizetype end = i + 1;
        while (end < lines.size() && !lines[end].contains(kHeaderTag) &&
               !StudentRecord::isClosingLine(lines[end], kEntryEnd))
            ++end;
        LineCursor in(lines, i + 1, end);
        record.readLowerSecondaryBlock(in);
        return true;
    }
    return false;
}

}  // namespace gimfile
