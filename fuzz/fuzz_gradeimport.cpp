// Any bytes as a table of grades laid over a small class: planning must not
// crash, every value must land where its row and column say, and setting the
// cells and saving must list the same students as before.
#include "core/classfile/classfile.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/grades/certificatepair.h"
#include "core/grades/gradeimport.h"
#include "core/grades/gradetable.h"
#include "core/grades/gradevalue.h"
#include "core/grades/sheetfile.h"
#include "core/people/studentrecord.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    __builtin_trap();
}

// Two students with a PESEL, one without, a named language and a named row.
const QByteArray &classBytes()
{
    static const QByteArray bytes = [] {
        QStringList lines;
        const auto add = [&](const char *surname, const char *first, bool male, const char *pesel) {
            StudentRecord s;
            s.Nazwisko_DATA_EDIT = QString::fromUtf8(surname);
            s.Imie_DATA_EDIT = QString::fromUtf8(first);
            s.Plec_DATA_COMBOBOX = male ? StudentRecord::kMale : StudentRecord::kFemale;
            s.NrPesel_DATA_EDIT = QString::fromUtf8(pesel);
            s.key = s.formKey();
            DocumentSet docs;
            docs.clearAll();
            for (const DocId id : {DocId::Klasa1, DocId::Klasa1a, DocId::Koniec}) {
                docs[id].setText(QStringLiteral("ZMIENNA_JObcyOpis_STR2_DATA_EDIT"), QStringLiteral("angielski"));
                docs[id].setText(QStringLiteral("ZMIENNA_DodOpis1_STR2_DATA_EDIT"), QStringLiteral("technika"));
                docs[id].setText(QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"), QStringLiteral("dobry"));
            }
            lines += ClassFile::entryLinesOf(s.key, s, docs);
        };
        add("Kowalski", "Jan", true, "05210112345");
        add("Żółkiewska", "Ewa Maria", false, "06300254321");
        add("Nowak", "Anna", false, "");
        return linefile::join(lines);
    }();
    return bytes;
}

void check(const GradeTable &table, const GradeImport &plan)
{
    if (!plan.hasHeader()) {
        if (plan.error().isEmpty() || !plan.rows().empty() || !plan.values().empty() || !plan.cells().empty())
            fail("a plan without a header has rows or no error");
        return;
    }
    if (plan.applicable() != plan.error().isEmpty() || (!plan.applicable() && !plan.cells().empty()))
        fail("cells of a plan that cannot be applied");
    if (plan.allPlaced() && (!plan.applicable() || plan.offListCount() > 0))
        fail("all placed with an error or values off the list");
    std::vector<int> taken(size_t(table.rowCount()), 0);
    for (size_t i = 0; i < plan.rows().size(); ++i) {
        const GradeImport::SheetRow &r = plan.rows()[i];
        if (r.found == GradeImport::Found::Yes) {
            if (r.tableRow < 0 || r.tableRow >= table.rowCount() || taken[size_t(r.tableRow)]++)
                fail("a student found out of range or twice");
        } else if (r.tableRow != -1) {
            fail("a student not found has a table row");
        }
        if (r.found == GradeImport::Found::Twice &&
            (r.takenBy < 0 || size_t(r.takenBy) >= i || plan.rows()[size_t(r.takenBy)].found != GradeImport::Found::Yes))
            fail("a second row points at no first");
    }
    for (const GradeImport::Value &v : plan.values()) {
        if (v.sheetRow < 0 || size_t(v.sheetRow) >= plan.rows().size() || v.sheetColumn < 0 ||
            size_t(v.sheetColumn) >= plan.columns().size())
            fail("a value out of the sheet");
        const GradeImport::SheetRow &r = plan.rows()[size_t(v.sheetRow)];
        const GradeImport::SheetColumn &c = plan.columns()[size_t(v.sheetColumn)];
        if (r.tableRow != v.tableRow || c.tableColumn != v.tableColumn || c.skipped || v.text.isEmpty())
            fail("a value away from its row or column");
        if (v.completed != table.completed(v.tableRow, v.tableColumn, v.text))
            fail("a value completed otherwise than the table does");
    }
    if (plan.report().isEmpty())
        fail("no report");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Sheet sheet = sheetfile::fromBytes(bytes);
    if (!sheet.error.isEmpty() && !sheet.rows.empty())
        fail("rows beside an error");
    // Reading the class costs more than planning: once per pair.
    static std::vector<GradeTable> tables = [] {
        std::vector<GradeTable> t;
        for (const certificatepair::Pair &pair : certificatepair::all()) {
            t.emplace_back(pair);
            t.back().load(classBytes(), nullptr);
        }
        return t;
    }();
    const GradeTable &table = tables[size % tables.size()];
    GradeImport plan(table, sheet.rows);
    check(table, plan);

    for (const QStringList &row : sheet.rows) {
        for (const QString &cell : row) {
            for (const ItemList list : {ItemList::Behaviour, ItemList::Grade, ItemList::Exemption, ItemList::Religion})
                gradevalue::complete(cell, list, cell.size() % 2);
        }
    }
    if (!plan.hasHeader())
        return 0;

    if (plan.applicable()) {
        GradeTable applied = table;
        applied.set(plan.cells());
        for (const auto &[column, name] : plan.names())
            applied.rename(column, name);
        const GradeTable::Save save = applied.prepare(classBytes());
        if (!save.changedBehind.isEmpty() || (!save.error.isEmpty() && !save.entries.empty()))
            fail("a save of the table's own bytes");
        const QByteArray after = ClassFile::withEntriesReplaced(classBytes(), save.entries);
        if (ClassFile::keysOf(after) != ClassFile::keysOf(classBytes()))
            fail("the students changed");
    }

    // The user's choices: the first columns moved by the input, then every
    // one skipped (each choice works the whole sheet out again: a few only).
    const int columns = int(plan.columns().size());
    if (columns > 40)
        return 0;
    for (int c = 0; c < std::min(columns, 12); ++c)
        plan.setColumnMatch(c, int((size + size_t(c) * 7) % size_t(table.columnCount() + 1)) - 1);
    check(table, plan);
    for (int c = 0; c < columns; ++c)
        plan.setColumnMatch(c, -1);
    check(table, plan);
    if (!plan.applicable() || !plan.values().empty() || !plan.allPlaced())
        fail("every grade column skipped still places something");
    return 0;
}
