/*
 * Turns typed or pasted text into an item of a field's list. complete tries its readings in a
 * fixed order and takes the first that gives an item: a scale digit, a whole item, an
 * abbreviation, then a beginning. Both sides of a match go through folded, so case, Polish letters
 * and runs of blanks make no difference there, while isListed wants the exact spelling apart from
 * outer blanks. Text that no reading fits comes back trimmed, not refused.
 */
#include "core/grades/gradevalue.h"

#include "core/data/codepage.h"

#include <QStringList>

namespace gradevalue {

QString folded(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text.trimmed().toLower()) {
        c = cp1250::baseLetter(c);
        if (c.isSpace()) {
            // Every kind of blank is stored as a plain space, so the last character alone tells
            // whether a run has begun: a tab and a space give one space.
            if (out.endsWith(u' '))
                continue;
            c = u' ';
        }
        out += c;
    }
    return out;
}

namespace {

bool hasGrades(ItemList list)
{
    return list == ItemList::Grade || list == ItemList::Religion || list == ItemList::Exemption ||
           list == ItemList::Attendance;
}

// The word without its sex ending: "zwolniony" and "zwolniona" are one word.
QString stem(const QString &item)
{
    QString s = item.trimmed();
    // At most one letter goes, so "nieklasyfikowany" and "nieklasyfikowana" both become
    // "nieklasyfikowan".
    if (s.endsWith(u'a') || s.endsWith(u'y'))
        s.chop(1);
    return s;
}

bool isFeminine(const QString &item)
{
    return item.trimmed().endsWith(u'a');
}

// Of items that are one word in both sexes, the student's; nothing when
// the items are different words.
QString bySex(const QStringList &matches, bool male)
{
    if (matches.isEmpty())
        return QString();
    if (matches.size() == 1)
        return matches.front();
    const QString first = stem(matches.front());
    for (const QString &m : matches) {
        // One item with another stem makes the text ambiguous; the empty result sends complete on
        // to its next reading.
        if (stem(m) != first)
            return QString();
    }
    for (const QString &m : matches) {
        // Holds for an ending other than "a" when the student is male, and for "a" when not.
        if (isFeminine(m) != male)
            return m;
    }
    return QString();
}

struct Abbreviation
{
    const char *text;
    int grade;  // 6..1 on the scale; 0: by sex below
    const char *male = nullptr;
    const char *female = nullptr;
};

const Abbreviation kGradeAbbreviations[] = {
    {"cel", 6}, {"bdb", 5}, {"db", 4}, {"dst", 3}, {"dop", 2}, {"ndst", 1},
    {"zw", 0, "zwolniony", "zwolniona"},
    {"nkl", 0, "nieklasyfikowany", "nieklasyfikowana"},
};

const Abbreviation kBehaviourAbbreviations[] = {
    {"wz", 6}, {"bdb", 5}, {"db", 4}, {"popr", 3}, {"ndp", 2}, {"ng", 1},
};

// The scale item of a grade 6..1: the first six items of every graded list.
QString scaleItem(ItemList list, int grade)
{
    // Religion, exemption and attendance fields take their scale words from the Grade list too.
    // Grade 6 is item 0 and grade 1 is item 5.
    const QStringList &items = items::list(list == ItemList::Behaviour ? ItemList::Behaviour : ItemList::Grade);
    return items.value(6 - grade);
}

}  // namespace

QString complete(const QString &typed, ItemList list, bool male)
{
    const QString text = typed.trimmed();
    if (text.isEmpty() || list == ItemList::None)
        return text;
    const QStringList &items = items::list(list);
    const bool graded = hasGrades(list) || list == ItemList::Behaviour;

    QString key = folded(text);
    // "bdb." and "5." as registers write them.
    if (key.size() > 1 && key.endsWith(u'.'))
        key.chop(1);

    // Only a lone digit counts, so "5+" or "10" goes on to the readings below.
    if (graded && key.size() == 1 && key[0] >= u'1' && key[0] <= u'6')
        return scaleItem(list, key[0].unicode() - u'0');

    QStringList exact;
    for (const QString &item : items) {
        if (folded(item) == key)
            exact << item;
    }
    // Whole items come before beginnings, so an item that also begins a longer one can still be
    // entered.
    if (const QString hit = bySex(exact, male); !hit.isEmpty())
        return hit;

    if (graded) {
        const bool behaviour = list == ItemList::Behaviour;
        const auto check = [&](const Abbreviation &a) -> QString {
            if (key != QLatin1String(a.text))
                return QString();
            if (a.grade)
                return scaleItem(list, a.grade);
            // This word comes from the table without a look at the list, so "nkl" gives it whether
            // or not the list holds it.
            return QString::fromUtf8(male ? a.male : a.female);
        };
        if (behaviour) {
            for (const Abbreviation &a : kBehaviourAbbreviations)
                if (const QString hit = check(a); !hit.isEmpty())
                    return hit;
        } else {
            for (const Abbreviation &a : kGradeAbbreviations) {
                // A word for an exemption only where the list has it; the
                // others stay as typed and show as off the list.
                if (a.grade == 0 && a.male[0] == 'z' && list != ItemList::Exemption)
                    continue;
                if (const QString hit = check(a); !hit.isEmpty())
                    return hit;
            }
        }
    }

    QStringList begun;
    for (const QString &item : items) {
        if (folded(item).startsWith(key))
            begun << item;
    }
    if (const QString hit = bySex(begun, male); !hit.isEmpty())
        return hit;
    return text;
}

bool isListed(const QString &value, ItemList list)
{
    const QString v = value.trimmed();
    for (const QString &item : items::list(list)) {
        if (item.trimmed() == v)
            return true;
    }
    return false;
}

}  // namespace gradevalue
