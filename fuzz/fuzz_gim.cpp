// Any bytes as a lower-secondary school's ".gim" file: listing and reading
// must not crash, and every student listed from a whole header line must be
// found again when imported. The imported PESEL fills only what is empty,
// and only when it is right.
#include "core/data/linefile.h"
#include "core/people/gimfile.h"
#include "core/people/pesel.h"
#include "core/people/studentrecord.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = linefile::split(bytes);
    const QStringList keys = gimfile::keys(lines);
    const QString tag = QStringLiteral("<DANE SWIADECTW DLA: ");
    qsizetype next = 0;
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(QStringLiteral("<DANE SWIADECTW DLA:"));
        if (at < 0)
            continue;
        if (next >= keys.size())
            __builtin_trap();  // a header line that gave no key
        const QString key = keys[next++];
        // A header that holds its key whole: "<DANE SWIADECTW DLA: " key ">".
        if (line.mid(at, tag.size()) == tag && line.endsWith(u'>') && line.size() > at + tag.size()) {
            StudentRecord record;
            if (!gimfile::readStudent(lines, key, record))
                __builtin_trap();
        }
    }
    if (next != keys.size())
        __builtin_trap();
    StudentRecord any;
    gimfile::readStudent(lines, QString::fromLatin1(bytes.left(12)), any);
    for (const QString &key : keys) {
        StudentRecord record;
        gimfile::readStudent(lines, key, record);
        StudentRecord filled = record;
        const bool changed = people::fillFromPesel(filled);
        const bool right = people::peselWarning(record.NrPesel_DATA_EDIT).isEmpty();
        if (changed && !right)
            __builtin_trap();
        for (const char *name : {"UrodzonyDnia_DATA_EDIT", "UrodzonyRok_DATA_COMBOBOX", "Plec_DATA_COMBOBOX"}) {
            const QString before = *record.value(QLatin1String(name));
            if (!before.trimmed().isEmpty() && *filled.value(QLatin1String(name)) != before)
                __builtin_trap();
        }
        if (filled.NrPesel_DATA_EDIT != record.NrPesel_DATA_EDIT || filled.Nazwisko_DATA_EDIT != record.Nazwisko_DATA_EDIT)
            __builtin_trap();
    }
    return 0;
}
