#include "transferclass.h"

#include "core/classfile/classfile.h"
#include "core/documents/transfer.h"
#include "core/transfer/classtransfer.h"

#include <gtest/gtest.h>

namespace {

using classtransfer::Choice;
using classtransfer::Plan;
using O = classtransfer::Student::Outcome;

const certificatepair::Pair kClassOne{DocId::Klasa1, DocId::Klasa1wyr};
const QString kPolish1 = QStringLiteral("ZMIENNA_EduOcn11_DATA_EDIT");  // page 2, row 1, column 1
const QString kPolish2 = QStringLiteral("ZMIENNA_EduOcn12_DATA_EDIT");

Choice pagesTwoAndThree(int column = 1, bool names = true)
{
    return {kClassOne, {DocId::ArkuszStr2, DocId::ArkuszStr3}, column, names};
}

// A student whose documents the function fills.
void addStudent(ClassBuilder &b, const QString &surname, const std::function<void(DocumentSet &)> &fill)
{
    b.add(surname, QStringLiteral("Jan"), true, fill);
}

// Fills that one certificate.
std::function<void(DocumentSet &)> holding(DocId certificate, const QString &tag)
{
    return [=](DocumentSet &d) { fillCertificate(d[certificate], tag); };
}

QByteArray applied(const QByteArray &bytes, const Plan &plan)
{
    return ClassFile::withEntriesReplaced(bytes, plan.entries);
}

TEST(ClassTransfer, EachYearOffersTheSheetsOfItsEditionAtItsUsualColumn)
{
    using D = DocId;
    const struct
    {
        certificatepair::Pair pair;
        std::vector<D> pages;
        int column;
        int columns;
    } cases[] = {
        {{D::Klasa1, D::Klasa1wyr}, {D::ArkuszStr2, D::ArkuszStr3}, 1, 4},
        {{D::Klasa2, D::Klasa2wyr}, {D::ArkuszStr2, D::ArkuszStr3}, 2, 4},
        {{D::Koniec, D::Koniecwyr}, {D::ArkuszStr2, D::ArkuszStr3}, 4, 4},
        {{D::Klasa1a, D::Klasa1awyr}, {D::ArkuszStr2b}, 1, 1},
        {{D::Klasa2a, D::Klasa2awyr}, {D::ArkuszStr3b}, 1, 1},
        {{D::Konieca, D::Koniecawyr}, {D::ArkuszStr4b}, 2, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(catalogue::type(c.pair.plain).idName.toStdString());
        const Choice s = classtransfer::suggested(c.pair);
        EXPECT_EQ(s.pages, c.pages);
        EXPECT_EQ(s.column, c.column);
        EXPECT_EQ(classtransfer::columnsOf(s.pages), c.columns);
        EXPECT_TRUE(s.withNames);
        // Every sheet offered takes certificates of the pair's edition.
        for (const classtransfer::Sheet &sheet : classtransfer::sheetsFor(c.pair)) {
            for (DocId page : sheet.pages)
                EXPECT_EQ(transfer::editionOf(page), catalogue::type(c.pair.plain).edition)
                    << sheet.label.toStdString();
        }
    }
}

TEST(ClassTransfer, AChoiceThatDoesNotFitTheCertificateWritesNothing)
{
    ClassBuilder b;
    addStudent(b, QStringLiteral("Nowak"), holding(DocId::Klasa1, QStringLiteral("a")));
    const QByteArray bytes = b.bytes();
    const Choice cases[] = {
        {kClassOne, {DocId::ArkuszStr2b}, 1, true},                   // the other edition's insert
        {kClassOne, {DocId::ArkuszStr2, DocId::ArkuszStr3}, 5, true},  // past the last column
        {kClassOne, {DocId::ArkuszStr2}, 0, true},
        {kClassOne, {}, 1, true},
        {{DocId::Klasa1, DocId::Klasa2wyr}, {DocId::ArkuszStr2}, 1, true},  // no pair
    };
    for (const Choice &c : cases) {
        const Plan p = classtransfer::plan(bytes, c);
        EXPECT_FALSE(p.error.isEmpty());
        EXPECT_TRUE(p.entries.empty());
    }
}

TEST(ClassTransfer, StudentsWithoutTheCertificateOrWithBothAreSkippedAndNamed)
{
    ClassBuilder b;
    addStudent(b, QStringLiteral("Wiśniewski"), holding(DocId::Klasa1wyr, QStringLiteral("w")));
    // Class II is no class I certificate.
    addStudent(b, QStringLiteral("Kowal"), holding(DocId::Klasa2, QStringLiteral("k")));
    addStudent(b, QStringLiteral("Adamski"), holding(DocId::Klasa1, QStringLiteral("a")));
    addStudent(b, QStringLiteral("Dudek"), [](DocumentSet &d) {
        fillCertificate(d[DocId::Klasa1], QStringLiteral("d"));
        fillCertificate(d[DocId::Klasa1wyr], QStringLiteral("dw"));
    });
    addStudent(b, QStringLiteral("Zawada"), {});
    const QByteArray bytes = b.bytes();

    const Plan p = classtransfer::plan(bytes, pagesTwoAndThree());
    ASSERT_TRUE(p.error.isEmpty());
    ASSERT_EQ(p.students.size(), 5u);
    // The tree's order.
    const QStringList order{QStringLiteral("Adamski Jan"), QStringLiteral("Dudek Jan"), QStringLiteral("Kowal Jan"),
                            QStringLiteral("Wiśniewski Jan"), QStringLiteral("Zawada Jan")};
    for (size_t i = 0; i < p.students.size(); ++i)
        EXPECT_EQ(p.students[i].key, order[qsizetype(i)]);
    EXPECT_EQ(p.keys(O::Copies), (QStringList{QStringLiteral("Adamski Jan"), QStringLiteral("Wiśniewski Jan")}));
    EXPECT_EQ(p.students[0].certificate, DocId::Klasa1);
    EXPECT_EQ(p.students[3].certificate, DocId::Klasa1wyr);
    EXPECT_EQ(p.keys(O::NoCertificate), (QStringList{QStringLiteral("Kowal Jan"), QStringLiteral("Zawada Jan")}));
    EXPECT_EQ(p.keys(O::BothFilled), QStringList{QStringLiteral("Dudek Jan")});
    ASSERT_EQ(p.entries.size(), 2u);

    // The skipped entries stay byte for byte; the distinction gives its own grades.
    const QByteArray after = applied(bytes, p);
    for (const QString &key : p.keys(O::NoCertificate) + p.keys(O::BothFilled)) {
        const EntryIndex before = EntryIndex::of(bytes), now = EntryIndex::of(after);
        EXPECT_EQ(ClassFile::entryAt(after, now.find(key)), ClassFile::entryAt(bytes, before.find(key)))
            << key.toStdString();
    }
    EXPECT_EQ((*documentsOf(after, QStringLiteral("Wiśniewski Jan")))[DocId::ArkuszStr2].text(kPolish1),
              QStringLiteral("PolskiOcn w"));

    EXPECT_EQ(classtransfer::summary(p),
              QStringLiteral("Uczniów w klasie: 5.\n"
                             "Świadectwo przepisane zostanie uczniom: 2 (zwykłe: 1, z wyróżnieniem: 1).\n"
                             "Bez świadectwa, pominięci: 2.\n"
                             "Z wypełnionymi oboma świadectwami, pominięci: 1."));
    EXPECT_EQ(classtransfer::report(p),
              QStringLiteral("Przepisano świadectwa uczniów: 2.\n"
                             "Zapisane kolumny: kolumna 1 na „MEN-I/45/2 arkusz str 2”, kolumna 1 na „MEN-I/45/2 "
                             "arkusz str 3”.\n"
                             "Nazwy przedmiotów wpisano na: „MEN-I/45/2 arkusz str 2”, „MEN-I/45/2 arkusz str 3”.\n"
                             "Pominięci, bez świadectwa „MEN-I/17/2 klasa I” ani „MEN-I/17/2-w klasa I z wyr.”: "
                             "Kowal Jan, Zawada Jan.\n"
                             "Pominięci, bo mają wypełnione oba świadectwa, zwykłe i z wyróżnieniem: Dudek Jan."));
}

TEST(ClassTransfer, OnlyAnEmptyColumnGetsTheStudentsRegisterNumber)
{
    const struct
    {
        const char *name;
        Choice choice;
        const char *field;  // nullptr: the page has no number
        QString held;
        QString number;     // the student's
        QString expected;
    } cases[] = {
        {"empty column 2", pagesTwoAndThree(2), "ZMIENNA_NrDziennika2_DATA_EDIT", QString(), QStringLiteral("7"),
         QStringLiteral("7")},
        {"blank counts as empty", pagesTwoAndThree(2), "ZMIENNA_NrDziennika2_DATA_EDIT", QStringLiteral(" "),
         QStringLiteral("7"), QStringLiteral("7")},
        {"a number of its own stays", pagesTwoAndThree(2), "ZMIENNA_NrDziennika2_DATA_EDIT", QStringLiteral("3"),
         QStringLiteral("7"), QStringLiteral("3")},
        {"no number to give", pagesTwoAndThree(2), "ZMIENNA_NrDziennika2_DATA_EDIT", QString(), QString(), QString()},
        {"insert 2b", {{DocId::Klasa1a, DocId::Klasa1awyr}, {DocId::ArkuszStr2b}, 1, false},
         "ZMIENNA_NrDziennika1_DATA_EDIT", QString(), QStringLiteral("12"), QStringLiteral("12")},
        {"insert 4b column 2", {{DocId::Klasa1a, DocId::Klasa1awyr}, {DocId::ArkuszStr4b}, 2, false},
         "ZMIENNA_NrDziennika2_DATA_EDIT", QString(), QStringLiteral("12"), QStringLiteral("12")},
        {"page 3 has none", {kClassOne, {DocId::ArkuszStr3}, 1, false}, nullptr, QString(), QStringLiteral("7"),
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DocId certificate = c.choice.pair.plain;
        const DocId page = c.choice.pages.front();
        Document cert(certificate);
        fillCertificate(cert, QStringLiteral("x"));
        DocumentSet docs;
        docs.clearAll();
        docs[certificate] = cert;
        if (c.field)
            docs[page].setText(QLatin1String(c.field), c.held);
        StudentRecord student;
        student.NrDziennika_DATA_EDIT = c.number;

        classtransfer::copyStudent(docs[certificate], student, docs, c.choice);

        Document expected(page);
        if (c.field)
            expected.setText(QLatin1String(c.field), c.held);
        transfer::vFunPrzepiszDoArkusza(cert, expected, transfer::pageNumberOf(page), c.choice.column,
                                        c.choice.withNames);
        if (c.field) {
            EXPECT_EQ(classtransfer::numberField(page, c.choice.column), QLatin1String(c.field));
            expected.setText(QLatin1String(c.field), c.expected);
        } else {
            EXPECT_EQ(classtransfer::numberField(page, c.choice.column), QString());
        }
        // The number is all that the class-wide copy adds to the page's own copy.
        EXPECT_EQ(fieldDifferences(docs[page], expected), QString());
    }
}

TEST(ClassTransfer, OtherValuesInTheColumnOrItsNamesAreTold)
{
    ClassBuilder b;
    const auto certificate = holding(DocId::Klasa1, QStringLiteral("c"));
    addStudent(b, QStringLiteral("Anioł"), certificate);  // empty sheet
    addStudent(b, QStringLiteral("Bąk"), [&](DocumentSet &d) {
        certificate(d);
        d[DocId::ArkuszStr2].setText(kPolish2, QStringLiteral("dobry"));  // another column
    });
    addStudent(b, QStringLiteral("Cichy"), [&](DocumentSet &d) {
        certificate(d);
        d[DocId::ArkuszStr2].setText(kPolish1, QStringLiteral("dobry"));  // the column itself
    });
    addStudent(b, QStringLiteral("Duda"), [&](DocumentSet &d) {
        certificate(d);
        d[DocId::ArkuszStr2].setText(QStringLiteral("ZMIENNA_EduOpis11_DATA_EDIT"), QStringLiteral("pracownia"));
    });
    const QByteArray bytes = b.bytes();

    const Plan withNames = classtransfer::plan(bytes, pagesTwoAndThree(1, true));
    EXPECT_EQ(withNames.keys(O::Copies).size(), 4);
    EXPECT_EQ(withNames.overwritten(), (QStringList{QStringLiteral("Cichy Jan"), QStringLiteral("Duda Jan")}));
    EXPECT_EQ(classtransfer::overwriteQuestion(withNames),
              QStringLiteral("W kolumnie 1 arkusza „MEN-I/45/2 arkusz str 2” i „MEN-I/45/2 arkusz str 3” lub w nazwach "
                             "przedmiotów są już inne dane niż na świadectwie u uczniów:\nCichy Jan, Duda Jan\n\n"
                             "Czy zastąpić je danymi ze świadectw?"));
    // A caption left alone is no conflict.
    const Plan withoutNames = classtransfer::plan(bytes, pagesTwoAndThree(1, false));
    EXPECT_EQ(withoutNames.overwritten(), QStringList{QStringLiteral("Cichy Jan")});
    EXPECT_TRUE(withoutNames.namePages.empty());

    // The other column stays; a second copy finds everything in place and writes nothing.
    const QByteArray after = applied(bytes, withNames);
    EXPECT_EQ((*documentsOf(after, QStringLiteral("Bąk Jan")))[DocId::ArkuszStr2].text(kPolish2),
              QStringLiteral("dobry"));
    EXPECT_EQ((*documentsOf(after, QStringLiteral("Cichy Jan")))[DocId::ArkuszStr2].text(kPolish1),
              QStringLiteral("PolskiOcn c"));
    const Plan again = classtransfer::plan(after, pagesTwoAndThree(1, true));
    EXPECT_EQ(again.count(O::Unchanged), 4);
    EXPECT_TRUE(again.entries.empty());
    EXPECT_TRUE(again.columnPages.empty());
    EXPECT_EQ(classtransfer::report(again), QStringLiteral("Nic nie zostało przepisane.\nArkusz miał już te dane: 4."));
}

TEST(ClassTransfer, AKeyStoredTwiceIsOneStudentReadFromItsFirstEntry)
{
    ClassBuilder b;
    addStudent(b, QStringLiteral("Nowak"), holding(DocId::Klasa1, QStringLiteral("1")));
    addStudent(b, QStringLiteral("NOWAK"), holding(DocId::Klasa1, QStringLiteral("2")));
    const QByteArray bytes = b.bytes();
    const Plan p = classtransfer::plan(bytes, pagesTwoAndThree());
    ASSERT_EQ(p.students.size(), 1u);
    ASSERT_EQ(p.entries.size(), 1u);
    const QByteArray after = applied(bytes, p);
    EXPECT_EQ((*documentsOf(after, QStringLiteral("Nowak Jan")))[DocId::ArkuszStr2].text(kPolish1),
              QStringLiteral("PolskiOcn 1"));
}

}  // namespace
