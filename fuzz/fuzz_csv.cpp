// Any bytes as a spreadsheet's student list: reading must not crash, and the
// rows it finds valid must store as entries that list the same students.
#include "core/classfile/classfile.h"
#include "core/data/codepage.h"
#include "core/people/csvimport.h"
#include "core/people/studentrecord.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const csvimport::Import im = csvimport::read(bytes, {QStringLiteral("Nowak Anna")});
    if (!im.error.isEmpty() && !im.rows.empty())
        __builtin_trap();
    std::vector<StudentRecord> students;
    QStringList keys;
    int lastRow = 1;
    for (const csvimport::Row &row : im.rows) {
        if (row.row <= lastRow)
            __builtin_trap();  // rows in file order, after the header
        lastRow = row.row;
        if (!row.importable())
            continue;
        StudentRecord r = row.record();
        if (r.Nazwisko_DATA_EDIT.isEmpty() || r.NrPesel_DATA_EDIT.size() != 11 || r.key != row.key)
            __builtin_trap();
        keys << r.key;
        students.push_back(std::move(r));
    }
    bool ok = false;
    QChar bad;
    const QByteArray entries = ClassFile::newEntries(students, &ok, &bad);
    if (!ok || ClassFile::keysOf(entries) != keys)
        __builtin_trap();
    for (const QChar separator : {u';', u',', u'\t'})
        csvimport::parse(QString::fromLatin1(bytes), separator);
    return 0;
}
