// The check behind the random run: class file bytes against the model of
// what the teacher saw.

#include "core/classfile/classfile.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"
#include "randomuse_model.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <functional>

using namespace randomuse;

// The file check of the random run would pass anything if it read nothing:
// each kind of difference must show, and every document must have fields to follow.
TEST(RandomUse, TheFileCheckSeesEveryKindOfDifference)
{
    for (const DocumentType &t : catalogue::all())
        EXPECT_FALSE(checkedFields(t.id).empty()) << t.idName.toStdString();
    // Filled in from the record on every reading: the record's business, not the document's.
    for (const CheckedField &f : checkedFields(DocId::Klasa1))
        EXPECT_NE(f.name, QStringLiteral("ZMIENNA_ImieNazwisko_STR1_DATA_EDIT"));

    TestEnv t;
    StudentRecord record;
    DocumentSet documents;
    ClassFile writer(t.env, record, documents);
    ClassModel model;
    QStringList lines;
    const QString year = QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT");
    const QString memo = QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO");
    for (const QString &name : { QStringLiteral("Nowak Jan"), QStringLiteral("Żak Zenon") }) {
        StudentModel student;
        for (const QString &field : recordFields())
            student.record[field] = QString();
        student.record[QStringLiteral("Nazwisko_DATA_EDIT")] = name.section(u' ', 0, 0);
        student.record[QStringLiteral("Imie_DATA_EDIT")] = name.section(u' ', 1);
        student.record[QStringLiteral("Plec_DATA_COMBOBOX")] = StudentRecord::kMale;
        student.record[QStringLiteral("NrPesel_DATA_EDIT")] = QStringLiteral("94071754321");
        for (const auto &[field, value] : student.record)
            *record.value(field) = value;
        documents.clearAll();
        if (name.startsWith(u'N')) {
            documents[DocId::Klasa1].setText(year, QStringLiteral("2009"));
            documents[DocId::ArkuszStr2b].setMemoLines(memo, { QStringLiteral("a"), QStringLiteral("ąę") });
            student.documents[catalogue::index(DocId::Klasa1)][year] = QStringLiteral("2009");
            student.documents[catalogue::index(DocId::ArkuszStr2b)][memo] = QStringLiteral("a\nąę");
        }
        lines += writer.entryLines(name);
        model[name] = student;
    }
    const QByteArray bytes = linefile::join(lines);
    EXPECT_EQ(FileCheck(t.env).differences(bytes, model), QStringList());

    const struct
    {
        const char *what;
        std::function<void(ClassModel &)> change;
        QString named; // a word of the difference reported
    } cases[] = {
        { "a document field",
            [&](ClassModel &m) { m[QStringLiteral("Nowak Jan")].documents[0][year] = QStringLiteral("2010"); }, year },
        { "a memo line",
            [&](ClassModel &m) {
                m[QStringLiteral("Nowak Jan")].documents[catalogue::index(DocId::ArkuszStr2b)][memo]
                    = QStringLiteral("a");
            },
            memo },
        { "another student's field",
            [&](ClassModel &m) { m[QStringLiteral("Żak Zenon")].documents[0][year] = QStringLiteral("2009"); },
            QStringLiteral("Żak Zenon") },
        { "a record field",
            [&](ClassModel &m) {
                m[QStringLiteral("Żak Zenon")].record[QStringLiteral("NrPesel_DATA_EDIT")] = QStringLiteral("1");
            },
            QStringLiteral("NrPesel_DATA_EDIT") },
        { "a student more", [&](ClassModel &m) { m[QStringLiteral("Ćwik Ewa")]; }, QStringLiteral("Ćwik Ewa") },
        { "a student less", [&](ClassModel &m) { m.erase(QStringLiteral("Żak Zenon")); }, QStringLiteral("Żak Zenon") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ClassModel changed = model;
        c.change(changed);
        // Entries that matched once are remembered: not beyond a change of the model.
        FileCheck check(t.env);
        EXPECT_EQ(check.differences(bytes, model), QStringList());
        const QStringList differences = check.differences(bytes, changed);
        ASSERT_FALSE(differences.isEmpty());
        EXPECT_TRUE(differences.join(u'\n').contains(c.named)) << differences.join(u'\n').toStdString();
    }
}
