/*
 * Checks a written class file against a model of what each student should hold, and works out
 * which fields such a comparison can cover. checkedFields() derives those fields from the layouts
 * by trying out a filled record; FileCheck::differences() and drawingPlan() both build on it, so
 * they agree on the set. The derived tables are computed at the first call and kept. Fields absent
 * from the model count as empty, and differences come back as readable lines, with an empty list
 * meaning that file and model agree.
 */
#include "randomuse_model.h"

#include "core/classfile/classfile.h"
#include "core/documents/document.h"
#include "core/documents/layout.h"
#include "core/people/studentrecord.h"
#include "ui/documents/memoedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSet>

#include <algorithm>
#include <array>

// An unknown document and an unset field both give an empty string, so the model need not store
// empty values.
QString StudentModel::value(int document, const QString &field) const
{
    const auto doc = documents.find(document);
    if (doc == documents.end())
        return {};
    const auto v = doc->second.find(field);
    return v == doc->second.end() ? QString() : v->second;
}

namespace randomuse {

// The names are also the keys for StudentRecord::value(). They serve both to fill the trial record
// and to compare the student data, so a field added here enters both.
const QStringList &recordFields()
{
    static const QStringList names { QStringLiteral("Nazwisko_DATA_EDIT"), QStringLiteral("Imie_DATA_EDIT"),
        QStringLiteral("Plec_DATA_COMBOBOX"), QStringLiteral("UrodzonyDnia_DATA_EDIT"),
        QStringLiteral("UrodzonyRok_DATA_COMBOBOX"), QStringLiteral("UrodzonyMiasto_DATA_COMBOBOX"),
        QStringLiteral("UrodzonyWoj_DATA_COMBOBOX"), QStringLiteral("NrDziennika_DATA_EDIT"),
        QStringLiteral("NrPesel_DATA_EDIT") };
    return names;
}

const std::vector<CheckedField> &checkedFields(DocId id)
{
    static const std::array<std::vector<CheckedField>, kDocumentCount> all = [] {
        // A field that a full record fills in on an empty document is the record's.
        StudentRecord full;
        for (const QString &name : recordFields())
            *full.value(name) = QStringLiteral("x");
        full.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        full.NrPesel_DATA_EDIT = QStringLiteral("12345678901");
        std::array<std::vector<CheckedField>, kDocumentCount> out;
        for (const DocumentType &t : catalogue::all()) {
            // The document is emptied first and then given the record. A field that holds text
            // afterwards is left out below, as its content does not come from the document alone.
            Document probe(t.id);
            probe.vFunWyczyscPola();
            probe.applyStudent(full);
            QSet<QString> seen;
            for (const LayoutObject &o : layouts::of(t.id).objects) {
                const FieldKind kind = o.kind();
                if (kind != FieldKind::Edit && kind != FieldKind::ComboBox && kind != FieldKind::Memo)
                    continue;
                // A field is kept when it is a variable, is saved, has not been met before in this
                // layout and stayed empty in the trial. A name used by two layout objects is thus
                // listed once, with the kind and length limit of the first.
                if (!fieldname::isVariable(o.name) || !probe.isSaved(o.name) || seen.contains(o.name)
                    || !probe.text(o.name).isEmpty())
                    continue;
                seen.insert(o.name);
                out[size_t(catalogue::index(t.id))].push_back({ o.name, kind == FieldKind::Memo, o.maxLength });
            }
        }
        return out;
    }();
    return all[size_t(catalogue::index(id))];
}

// Ignores case for a to z only: 'a' is 97 and becomes 65, 'A'. "Nowak" equals "NOWAK", but "Łoś"
// and "łoś" differ, because Polish letters are compared as they are.
bool sameKey(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        auto up = [](QChar c) { return c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c; };
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

// A null pointer or another kind of widget gives an empty string, since the casts then fail.
QString shownText(const QWidget *field)
{
    if (auto *edit = qobject_cast<const QLineEdit *>(field))
        return edit->text();
    if (auto *combo = qobject_cast<const QComboBox *>(field))
        return combo->currentText();
    if (auto *memo = qobject_cast<const MemoEdit *>(field))
        return memo->lines().join(u'\n');
    return {};
}

namespace {
// Line breaks are written as \n, so that one difference stays on one line.
QString quoted(const QString &s)
{
    QString v = s;
    v.replace(u'\n', QStringLiteral("\\n"));
    return u'\'' + v + u'\'';
}
} // namespace

QStringList FileCheck::differences(const QByteArray &bytes, const ClassModel &model)
{
    QStringList out;
    QStringList have = ClassFile::keysOf(bytes), want;
    for (const auto &entry : model)
        want << entry.first;
    // Sorted, so the order of students does not matter while their number does: a key that occurs
    // twice in the file and once in the model is reported.
    std::sort(have.begin(), have.end());
    std::sort(want.begin(), want.end());
    if (have != want)
        out << QStringLiteral("uczniowie: w pliku [%1], w modelu [%2]")
                   .arg(have.join(QStringLiteral(", ")), want.join(QStringLiteral(", ")));
    const EntryIndex index = EntryIndex::of(bytes);
    StudentRecord record;
    DocumentSet documents;
    ClassFile reader(m_env, record, documents);
    for (const auto &[key, student] : model) {
        // A student missing from the file has already been reported with the lists of keys above.
        const qsizetype body = index.find(key);
        if (body < 0)
            continue;
        // An entry without its end mark is taken to run to the end of the file.
        qsizetype end = bytes.indexOf(ClassFile::kEntryEnd.toLatin1(), body);
        if (end < 0)
            end = bytes.size();
        const QByteArray entry = bytes.mid(body, end - body);
        // Reading an entry and comparing all its fields is skipped when both its bytes and the
        // model's student equal those of the last agreeing comparison; a change in either brings
        // the full one.
        const auto known = m_verified.find(key);
        if (known != m_verified.end() && known->second.first == entry && known->second.second == student)
            continue;
        reader.readEntryAt(bytes, body);
        const qsizetype before = out.size();
        for (const QString &name : recordFields()) {
            const auto v = student.record.find(name);
            const QString expected = v == student.record.end() ? QString() : v->second;
            if (*record.value(name) != expected)
                out << QStringLiteral("%1 / dane ucznia / %2: w pliku %3, w modelu %4")
                           .arg(key, name, quoted(*record.value(name)), quoted(expected));
        }
        for (const DocumentType &t : catalogue::all()) {
            const int doc = catalogue::index(t.id);
            for (const CheckedField &f : checkedFields(t.id)) {
                const QString inFile = documents[t.id].text(f.name);
                const QString expected = student.value(doc, f.name);
                if (inFile != expected)
                    out << QStringLiteral("%1 / %2 / %3: w pliku %4, w modelu %5")
                               .arg(key, t.idName, f.name, quoted(inFile), quoted(expected));
            }
        }
        // Remembered only when this student added no difference, so a mismatch is reported again
        // at each call until it is gone.
        if (out.size() == before)
            m_verified[key] = { entry, student };
    }
    return out;
}

const DrawingPlan &drawingPlan()
{
    static const DrawingPlan plan = [] {
        DrawingPlan p;
        for (const DocumentType &t : catalogue::all()) {
            QString file = t.calibrationFile;
            file.replace(u'\\', u'/');
            // Documents with the same calibration file share one list of rows. If the first has
            // fields A and B and the second B and C, the file's rows are A, B, C; the first
            // document gets rows 0 and 1, the second 1 and 2.
            QStringList &rows = p.files[file];
            auto &docRows = p.rows[catalogue::index(t.id)];
            for (const CheckedField &f : checkedFields(t.id)) {
                // Memo fields get no row in the plan, though differences() does compare them.
                if (f.memo)
                    continue;
                qsizetype row = rows.indexOf(f.name);
                if (row < 0) {
                    row = rows.size();
                    rows << f.name;
                }
                docRows.emplace_back(int(row), f.name);
            }
        }
        return p;
    }();
    return plan;
}

} // namespace randomuse
