#include "core/data/linecursor.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"

#include <gtest/gtest.h>

namespace {

StudentRecord student(const QString &sex, const QString &pesel = QStringLiteral("95050312345"))
{
    StudentRecord s;
    s.Nazwisko_DATA_EDIT = QStringLiteral("Kowalska");
    s.Imie_DATA_EDIT = QStringLiteral("Anna");
    s.Plec_DATA_COMBOBOX = sex;
    s.UrodzonyDnia_DATA_EDIT = QStringLiteral("3 maja");
    s.UrodzonyRok_DATA_COMBOBOX = QStringLiteral("1995");
    s.UrodzonyMiasto_DATA_COMBOBOX = QStringLiteral("Łódź");
    s.NrDziennika_DATA_EDIT = QStringLiteral("12");
    s.NrPesel_DATA_EDIT = pesel;
    s.key = s.formKey();
    return s;
}

// Gives every saved variable field of the document a value of its own.
void fill(Document &d)
{
    int n = 0;
    for (const LayoutObject &o : d.layout().objects) {
        if (!d.isSaved(o.name) || !fieldname::isVariable(o.name))
            continue;
        ++n;
        if (o.kind() == FieldKind::Memo) {
            QStringList lines;
            for (int i = 0; i < o.memoLines; ++i)
                lines << QStringLiteral("%1 linia %2 <a>b").arg(n).arg(i);
            d.setMemoLines(o.name, lines);
        } else {
            d.setText(o.name, QStringLiteral(" wartość %1 > <x>").arg(n));
        }
    }
}

QStringList block(const Document &d)
{
    QStringList lines;
    d.vFunZapiszBlok(&lines);
    return lines;
}

}  // namespace

TEST(Document, EveryDocumentWritesAndReadsBackTheSameValuesAndBytes)
{
    const StudentRecord s = student(StudentRecord::kFemale);
    for (const DocumentType &t : catalogue::all()) {
        Document written(t.id);
        fill(written);
        written.applyStudent(s);
        const QStringList lines = block(written);
        ASSERT_GE(lines.size(), 2) << t.idName.toStdString();
        EXPECT_EQ(lines.first(), t.blockTag);
        EXPECT_EQ(lines.last(), t.closingTag());

        Document read(t.id);
        LineCursor in(lines);
        read.vFunWczytajBlok(in, s);
        EXPECT_TRUE(in.atEnd());
        for (const LayoutObject &o : written.layout().objects)
            EXPECT_EQ(read.text(o.name), written.text(o.name)) << t.idName.toStdString() << " " << o.name.toStdString();
        EXPECT_EQ(linefile::join(block(read)), linefile::join(lines)) << t.idName.toStdString();
    }
}

TEST(Document, ABlockMissingFieldsLeavesThemEmptyNotThePreviousStudents)
{
    const StudentRecord s = student(StudentRecord::kMale);
    const QString grade = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
    const QString wf = QStringLiteral("ZMIENNA_WfOcn_STR2_DATA_COMBOBOX");
    Document d(DocId::Klasa1);
    d.setText(grade, QStringLiteral("dobry"));
    d.setText(wf, QStringLiteral("celujący"));
    const QStringList lines{QStringLiteral("\t<KLASA I SZKOLY ZAWODOWEJ>"), QStringLiteral("\t\t<") + grade + u'>',
                            QStringLiteral("\t</KLASA I SZKOLY ZAWODOWEJ>")};
    LineCursor in(lines);
    d.vFunWczytajBlok(in, s);
    EXPECT_EQ(d.text(grade), QString());
    EXPECT_EQ(d.text(wf), QString());

    Document list(DocId::Wywiadowka);
    list.setText(QStringLiteral("ZMIENNA_PolskiOcn_DATA_EDIT"), QStringLiteral("5"));
    const QStringList empty{QStringLiteral("\t<WYWIADOWKA SZKOLA ZAWODOWA>"), QStringLiteral("\t</WYWIADOWKA SZKOLA ZAWODOWA>")};
    LineCursor in2(empty);
    list.vFunWczytajBlok(in2, s);
    EXPECT_EQ(list.text(QStringLiteral("ZMIENNA_PolskiOcn_DATA_EDIT")), QString());
    EXPECT_EQ(list.text(QStringLiteral("STALY_DataPodpis_DATA_EDIT")), QStringLiteral("(data i podpis)"));
}

TEST(Document, OnlyItsOwnClosingLineEndsABlock)
{
    const QString field = QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT");
    const QString tricky = QStringLiteral("x\t</KLASA I SZKOLY ZAWODOWEJ> <a>b");
    const QStringList lines{QStringLiteral("\t<KLASA I SZKOLY ZAWODOWEJ>"),
                            QStringLiteral("\t\t<") + field + u'>' + tricky,
                            QStringLiteral("\t\t<ZMIENNA_Szczegolne2_STR2_DATA_EDIT></KLASA I SZKOLY ZAWODOWEJ>"),
                            QStringLiteral("\t\t<ZMIENNA_Szczegolne3_STR2_DATA_EDIT>po"),
                            QStringLiteral("\t</KLASA I SZKOLY ZAWODOWEJ>"),
                            QStringLiteral("\t<KLASA I Z WYR. SZKOLY ZAWODOWEJ>")};
    Document d(DocId::Klasa1);
    LineCursor in(lines);
    d.vFunWczytajBlok(in, student(QString()));
    EXPECT_EQ(d.text(field), tricky);
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_Szczegolne2_STR2_DATA_EDIT")), QStringLiteral("</KLASA I SZKOLY ZAWODOWEJ>"));
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_Szczegolne3_STR2_DATA_EDIT")), QStringLiteral("po"));
    EXPECT_EQ(in.next(), QStringLiteral("\t<KLASA I Z WYR. SZKOLY ZAWODOWEJ>"));
}

// However a line is written, in the order fields are saved or not, the
// name is what lies between its first "<" and the next ">", the value all
// after its first ">".
TEST(Document, EveryFieldLineIsReadTheSameWayWhereverItStands)
{
    const QString f1 = QStringLiteral("ZMIENNA_Szczegolne1_STR2_DATA_EDIT");
    const QString f2 = QStringLiteral("ZMIENNA_Szczegolne2_STR2_DATA_EDIT");
    const QString f3 = QStringLiteral("ZMIENNA_Szczegolne3_STR2_DATA_EDIT");
    const QString grade = QStringLiteral("ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX");
    const QStringList lines{QStringLiteral("\t<KLASA I SZKOLY ZAWODOWEJ>"),
                            QStringLiteral("\t\t<") + f3 + QStringLiteral(">trzy>z >"),
                            QStringLiteral("\t\t<") + f1 + QStringLiteral("x>nie to pole"),
                            QStringLiteral("\t\t<") + f1 + QStringLiteral(" >ani to"),
                            QStringLiteral("\t\t<") + f1 + u'>',
                            QStringLiteral(" \t<") + f2 + QStringLiteral(">dwa"),
                            QStringLiteral(">\t\t<") + grade + QStringLiteral(">dobry"),
                            QStringLiteral("\t\t") + f1 + QStringLiteral(">bez nawiasu"),
                            QStringLiteral("\t</KLASA I SZKOLY ZAWODOWEJ>")};
    Document d(DocId::Klasa1);
    d.setText(f1, QStringLiteral("stare"));
    LineCursor in(lines);
    d.vFunWczytajBlok(in, student(QString()));
    EXPECT_EQ(d.text(f3), QStringLiteral("trzy>z >"));
    EXPECT_EQ(d.text(f1), QString());
    EXPECT_EQ(d.text(f2), QStringLiteral("dwa"));
    // The first ">" opens the value, the first "<" the name.
    EXPECT_EQ(d.text(grade), QStringLiteral("\t\t<") + grade + QStringLiteral(">dobry"));
}

// Reading one document of an entry passes over the others' blocks, and
// ends where reading them all ends.
TEST(Document, OneDocumentReadAloneIsAsReadWithTheOthers)
{
    DocumentSet written;
    const QString lines[] = {QStringLiteral("wpis"), QStringLiteral("z </KLASA I SZKOLY ZAWODOWEJ> w środku")};
    for (const DocumentType &t : catalogue::all()) {
        Document &d = written[t.id];
        for (const LayoutObject &o : d.layout().objects) {
            if (d.isSaved(o.name) && fieldname::isVariable(o.name))
                d.setText(o.name, lines[int(t.id) % 2] + u' ' + t.idName);
        }
    }
    QStringList block;
    written.writeBlocks(&block);
    block << QStringLiteral("po wpisie");
    const StudentRecord s = student(QString());
    for (const DocId only : {DocId::Klasa1, DocId::ArkuszStr6, DocId::Wywiadowka, DocId::ArkuszStr6b}) {
        DocumentSet all, one;
        LineCursor a(block), b(block);
        all.readBlocks(a, s);
        one[only].setText(one[only].layout().objects.first().name, QStringLiteral("stare"));
        one.readBlock(b, s, only);
        EXPECT_EQ(b.position(), a.position());
        for (const DocumentType &t : catalogue::all()) {
            SCOPED_TRACE(t.idName.toStdString());
            Document empty(t.id);
            empty.vFunWyczyscPola();
            EXPECT_TRUE(one[t.id] == (t.id == only ? all[t.id] : empty));
        }
    }
}

TEST(Document, MemosKeepTheirLinesInOrderAndAreCutToTheirLimit)
{
    const QString memo = QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO");
    Document d(DocId::ArkuszStr2b);  // limit 3
    d.setText(memo, QStringLiteral("a\n\nc"));
    EXPECT_EQ(block(d).filter(memo), (QStringList{QStringLiteral("\t\t<") + memo + QStringLiteral(">a"),
                                                  QStringLiteral("\t\t<") + memo + u'>',
                                                  QStringLiteral("\t\t<") + memo + QStringLiteral(">c")}));
    QStringList lines{QStringLiteral("\t<ARKUSZ OCEN STR 2b SZKOLY ZAWODOWEJ MEN-I/45b/2>")};
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral("\t\t<%1>linia %2").arg(memo).arg(i);
    lines << QStringLiteral("\t</ARKUSZ OCEN STR 2b SZKOLY ZAWODOWEJ MEN-I/45b/2>");
    LineCursor in(lines);
    d.vFunWczytajBlok(in, student(QString()));
    EXPECT_EQ(d.memoLines(memo), (QStringList{QStringLiteral("linia 1"), QStringLiteral("linia 2"), QStringLiteral("linia 3")}));

    // On page 3 the resolution memo of column 1 holds five lines, the others six.
    Document p3(DocId::ArkuszStr3);
    const QStringList twelve = QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12").split(u'\n');
    const struct
    {
        const char *memo;
        int lines;
    } limits[] = {{"ZMIENNA_Szczegolne1_DATA_MEMO", 10}, {"ZMIENNA_Uchwala1_DATA_MEMO", 5},
                  {"ZMIENNA_Uchwala2_DATA_MEMO", 6},     {"ZMIENNA_Egzaminy4_DATA_MEMO", 7}};
    for (const auto &l : limits) {
        ASSERT_TRUE(p3.setMemoLines(QLatin1String(l.memo), twelve));
        EXPECT_EQ(p3.memoLines(QLatin1String(l.memo)), twelve.mid(0, l.lines)) << l.memo;
    }
}

TEST(Document, ClearingEmptiesVariablesAndKeepsTheSignatureCaption)
{
    Document d(DocId::Wywiadowka);
    const QString caption = QStringLiteral("STALY_DataPodpis_DATA_EDIT");
    EXPECT_EQ(d.text(caption), QStringLiteral("(data i podpis)"));
    EXPECT_TRUE(block(d).contains(QStringLiteral("\t\t<STALY_DataPodpis_DATA_EDIT>(data i podpis)")));
    d.setText(QStringLiteral("ZMIENNA_Semestr_DATA_COMBOBOX"), QStringLiteral("letni"));
    d.vFunWyczyscPola();
    EXPECT_EQ(d.text(QStringLiteral("ZMIENNA_Semestr_DATA_COMBOBOX")), QString());
    EXPECT_EQ(d.text(caption), QStringLiteral("(data i podpis)"));
    // Headings of the grade sheets are labels: neither saved nor cleared.
    Document p2(DocId::ArkuszStr2);
    EXPECT_FALSE(p2.isSaved(QStringLiteral("ZMIENNA_ObowiazkoweZajEdu_DATA_LABEL")));
    p2.vFunWyczyscPola();
    EXPECT_EQ(p2.text(QStringLiteral("ZMIENNA_ObowiazkoweZajEdu_DATA_LABEL")), QStringLiteral("Obowiązkowe zajęcia edukacyjne"));
}

TEST(Document, StudentDataOverridesWhatTheBlockHeld)
{
    const struct
    {
        DocId id;
        QString sex;
        const char *field;
        const char *expected;
    } cases[] = {
        {DocId::Klasa1, StudentRecord::kMale, "ZMIENNA_UczeszczalA_STR1_DATA_EDIT", ""},
        {DocId::Klasa1, StudentRecord::kFemale, "ZMIENNA_OtrzymalA_STR1_DATA_EDIT", "a"},
        {DocId::Klasa2a, QString(), "ZMIENNA_UczeszczalA_STR1_DATA_EDIT", "a"},
        {DocId::Koniec, StudentRecord::kMale, "ZMIENNA_UkonczylA_STR1_DATA_EDIT", ""},
        {DocId::Koniecawyr, QString(), "ZMIENNA_UkonczylA_STR1_DATA_EDIT", "a"},
        {DocId::Klasa1, QString(), "ZMIENNA_ImieNazwisko_STR1_DATA_EDIT", "Anna Kowalska"},
        {DocId::Klasa1, QString(), "ZMIENNA_DataUrodzenia_STR1_DATA_EDIT", "3 maja 1995"},
        {DocId::Konieca, QString(), "ZMIENNA_MiejsceUrodzenia_STR1_DATA_EDIT", "Łódź"},
        {DocId::Klasa2, QString(), "ZMIENNA_NrPesel_STR1_DATA_EDIT", "95050312345"},
        {DocId::Koniecwyr, QString(), "ZMIENNA_NrNaSwiadectwie_STR1_DATA_EDIT", "12"},
        {DocId::ArkuszStr1, StudentRecord::kMale, "ZMIENNA_UrodzonyA_DATA_EDIT", "y"},
        {DocId::ArkuszStr1b, StudentRecord::kFemale, "ZMIENNA_PrzyjetyA_DATA_EDIT", "a"},
        {DocId::ArkuszStr1b, QString(), "ZMIENNA_WpisanyA_DATA_EDIT", "a"},
        {DocId::ArkuszStr1, QString(), "ZMIENNA_UrodzonyDnia_DATA_EDIT", "3 maja"},
        {DocId::ArkuszStr1, QString(), "ZMIENNA_UrodzonyRok_DATA_EDIT", "1995"},
        {DocId::ArkuszStr1, QString(), "ZMIENNA_NrPesel11_DATA_EDIT", "5"},
        {DocId::Wywiadowka, QString(), "ZMIENNA_ImieNazwisko_DATA_EDIT", "Anna Kowalska"},
    };
    for (const auto &c : cases) {
        Document d(c.id);
        fill(d);
        const QStringList lines = block(d);
        LineCursor in(lines);
        d.vFunWczytajBlok(in, student(c.sex));
        EXPECT_EQ(d.text(QLatin1String(c.field)), QString::fromUtf8(c.expected))
            << catalogue::type(c.id).idName.toStdString() << " " << c.field;
    }
}

TEST(Document, FirstPagesTakePeselBoxesOnlyFromElevenCharactersAndKeepATypedTown)
{
    const QString box1 = QStringLiteral("ZMIENNA_NrPesel1_DATA_EDIT");
    const QString town = QStringLiteral("ZMIENNA_UrodzonyMiasto_DATA_EDIT");
    Document d(DocId::ArkuszStr1);
    d.setText(box1, QStringLiteral("7"));
    d.setText(town, QStringLiteral("Gdańsku"));
    QStringList lines = block(d);
    LineCursor in(lines);
    d.vFunWczytajBlok(in, student(QString(), QStringLiteral("9505031234")));
    EXPECT_EQ(d.text(box1), QStringLiteral("7"));
    EXPECT_EQ(d.text(town), QStringLiteral("Gdańsku"));

    d.setText(town, QString());
    lines = block(d);
    LineCursor again(lines);
    d.vFunWczytajBlok(again, student(QString(), QStringLiteral("85050312345")));
    EXPECT_EQ(d.text(box1), QStringLiteral("8"));
    EXPECT_EQ(d.text(town), QStringLiteral("Łódź"));
}

TEST(Document, SampleTexts)
{
    DocumentSet set;
    for (const DocumentType &t : catalogue::all())
        fill(set[t.id]);
    const QString keptGrade = set[DocId::ArkuszStr4b].text(QStringLiteral("ZMIENNA_EduOcn11_DATA_COMBOBOX"));
    const QString keptList = set[DocId::Wywiadowka].text(QStringLiteral("ZMIENNA_Klasa_DATA_EDIT"));
    for (const DocumentType &t : catalogue::all())
        set[t.id].vFunWstawPrzykladoweDane();

    const struct
    {
        DocId id;
        const char *field;
        QString expected;
    } cases[] = {
        {DocId::Klasa1, "ZMIENNA_PodstPrzedOcn_STR2_DATA_COMBOBOX", QStringLiteral("podst. przed")},
        {DocId::Konieca, "ZMIENNA_PodstPrzedOcn_STR2_DATA_COMBOBOX", QStringLiteral("podst. przed.")},
        {DocId::Klasa2wyr, "ZMIENNA_DodOpis15_STR2_DATA_EDIT", QStringLiteral("dod 15 opis")},
        {DocId::Koniec, "ZMIENNA_ImieSzkoly2_STR1_DATA_EDIT", QStringLiteral("imie skzoły 2")},
        {DocId::ArkuszStr1, "ZMIENNA_NrPesel11_DATA_EDIT", QStringLiteral("0")},
        {DocId::ArkuszStr1b, "ZMIENNA_InformacjaOPrzedluzeniuOkresuNauki2_DATA_EDIT",
         QStringLiteral("przedłużenie okresu nauki 2")},
        {DocId::ArkuszStr2, "ZMIENNA_EduOcn102_DATA_EDIT", QStringLiteral("edu. ocn 102")},
        {DocId::ArkuszStr4, "ZMIENNA_WynKlasyfikacji3_DATA_EDIT", QStringLiteral("wyn. klas. 3")},
        {DocId::ArkuszStr3, "ZMIENNA_EduOcn254_DATA_EDIT", QStringLiteral("edu 254 ocn")},
        {DocId::ArkuszStr5, "ZMIENNA_Uchwala4_DATA_MEMO",
         QStringLiteral("uchwala 4 linia 0\nuchwala 4 linia 1\nuchwala 4 linia 2\nuchwala 4 linia 3\nuchwala 4 linia 4")},
        {DocId::ArkuszStr2b, "ZMIENNA_EduOpis1_DATA_EDIT", QStringLiteral(" edu. opis 1")},
        {DocId::ArkuszStr2b, "ZMIENNA_Szczegolne1_DATA_MEMO",
         QStringLiteral("szczegolne1 linia1\nszczegolne1 linia2\nszczegolne1 linia3")},
        {DocId::ArkuszStr3b, "ZMIENNA_DataUchwaly1_DATA_MEMO",
         QStringLiteral("uchawala1 linia1\nuchawala1 linia2\nuchawala1 linia3\nuchawala1 linia4\nuchawala1 linia5")},
        // Emptied first: a field without a sample does not keep the old value.
        {DocId::ArkuszStr2b, "ZMIENNA_Rok1_DATA_EDIT", QStringLiteral("rok1")},
        {DocId::ArkuszStr6, "ZMIENNA_Ocena1_DATA_MEMO", QString()},
        {DocId::ArkuszStr6b, "ZMIENNA_NazwaIAdres22_DATA_MEMO", QString()},
        {DocId::ArkuszStr4b, "ZMIENNA_EduOcn11_DATA_COMBOBOX", keptGrade},
        {DocId::Wywiadowka, "ZMIENNA_Klasa_DATA_EDIT", keptList},
    };
    for (const auto &c : cases)
        EXPECT_EQ(set[c.id].text(QLatin1String(c.field)), c.expected)
            << catalogue::type(c.id).idName.toStdString() << " " << c.field;
    EXPECT_FALSE(keptGrade.isEmpty());
}
