#include "core/documents/completeness.h"

#include "core/documents/document.h"
#include "core/documents/transfer.h"
#include "core/people/schooltemplate.h"
#include "core/people/studentrecord.h"

#include <QStringView>

#include <array>

namespace {

QStringView stemOf(const QString &name)
{
    QStringView stem(name);
    if (stem.startsWith(QLatin1String("ZMIENNA_")))
        stem = stem.sliced(8);
    const qsizetype end = stem.indexOf(QLatin1String("_DATA_"));
    return end < 0 ? stem : stem.first(end);
}

// The parents' list names two grades without "Ocn".
bool isParentsGrade(QStringView stem)
{
    return stem.contains(QLatin1String("Ocn")) || stem == QLatin1String("PodstPrzed") || stem == QLatin1String("Po");
}

// Behaviour, religion, subject and additional-activity grades of every column,
// on both editions of the blank.
bool isSheetGrade(QStringView stem)
{
    for (const char *grade : {"Zachowanie", "Religia", "EduOcn", "DodEduOcn"}) {
        if (stem.startsWith(QLatin1String(grade)))
            return true;
    }
    return false;
}

enum class Rule { Grades, AnyOwnValue };

Rule ruleOf(DocId id)
{
    switch (id) {
    case DocId::ArkuszStr1:
    case DocId::ArkuszStr1b:
    case DocId::ArkuszStr6:
    case DocId::ArkuszStr6b:
        return Rule::AnyOwnValue;
    default:
        return Rule::Grades;
    }
}

bool isGrade(const DocumentType &type, const LayoutObject &o)
{
    switch (type.family) {
    case Family::Certificate:
        // Behaviour and every grade are the selection fields of the second page.
        return o.kind() == FieldKind::ComboBox && o.page() == 2;
    case Family::ParentsList:
        return isParentsGrade(stemOf(o.name));
    case Family::SheetOther:
        return isSheetGrade(stemOf(o.name));
    case Family::SheetFirst:
        return false;
    }
    return false;
}

bool holdsSomething(const QString &value)
{
    return !value.trimmed().isEmpty();
}

}  // namespace

// The saved variables that decide, per document, in layout order.
const QStringList &completeness::decidingFields(DocId id)
{
    static const std::array<QStringList, kDocumentCount> all = [] {
        std::array<QStringList, kDocumentCount> out;
        for (const DocumentType &t : catalogue::all()) {
            const Document blank(t.id);
            auto &fields = out[size_t(catalogue::index(t.id))];
            for (const LayoutObject &o : blank.layout().objects) {
                if (!blank.isSaved(o.name) || !fieldname::isVariable(o.name))
                    continue;
                if ((ruleOf(t.id) == Rule::AnyOwnValue || isGrade(t, o)) && !fields.contains(o.name))
                    fields.append(o.name);
            }
        }
        return out;
    }();
    return all[size_t(catalogue::index(id))];
}

bool completeness::isFilled(DocId id, const Document &document, const StudentRecord &student,
                            const SchoolTemplate *schoolTemplate)
{
    // The document given is what is judged; a mismatching id judges nothing.
    if (document.id() != id)
        return false;
    const QStringList &fields = decidingFields(id);
    if (ruleOf(id) == Rule::Grades) {
        for (const QString &name : fields) {
            if (holdsSomething(document.text(name)))
                return true;
        }
        return false;
    }
    // What the student's data and the template would put into an empty page.
    Document own(id);
    own.applyStudent(student);
    Document school(id);
    if (schoolTemplate)
        transfer::loadSchoolTemplate(school, *schoolTemplate);
    for (const QString &name : fields) {
        const QString value = document.text(name);
        if (!holdsSomething(value))
            continue;
        const QString fromStudent = own.text(name);
        if (!fromStudent.isEmpty() && value == fromStudent)
            continue;
        if (value == school.text(name))
            continue;
        return true;
    }
    return false;
}
