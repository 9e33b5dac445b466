/*
 * Checks the copying of field values between documents: from a certificate onto a page of the
 * grade sheet, from the school template into certificates and first pages, and from page 1 into
 * page 1b. Most tests fill source and target with values that name their own field, take a
 * snapshot of the target, run the copy and take a second snapshot. The expected state is the first
 * snapshot with a table of writes laid over it, so a missing write and a stray one both show.
 * Those tables are spelled out here and do not call the transfer code.
 */
#include "core/documents/document.h"
#include "core/documents/transfer.h"
#include "core/people/schooltemplate.h"
#include "testenv.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using enum DocId;
using Values = std::map<QString, QString>;

// The order counts: ChoiceListsAndPageNumbers compares item i of a page's choice list with element
// i here, so Klasa1 is item 0 and Koniecwyr item 5.
const std::vector<DocId> kFirstCertificates{Klasa1, Klasa1wyr, Klasa2, Klasa2wyr, Koniec, Koniecwyr};
// Same order as the list above, for the "a" edition; index i is again the number of the choice.
const std::vector<DocId> kACertificates{Klasa1a, Klasa1awyr, Klasa2a, Klasa2awyr, Konieca, Koniecawyr};

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Builds the full name of an edit field, so the tables can hold stems: "Klasa_STR1" becomes
// "ZMIENNA_Klasa_STR1_DATA_EDIT". Stems for a certificate carry their "_STR1" or "_STR2" part
// themselves.
QString edit(const QString &stem)
{
    return QStringLiteral("ZMIENNA_") + stem + QStringLiteral("_DATA_EDIT");
}

std::string idName(DocId id)
{
    return catalogue::type(id).idName.toStdString();
}

// Every saved variable of the document gets a value naming it; memos get two
// lines, so that a copied memo must replace them, not add to them.
void fill(Document &d, const QString &prefix)
{
    for (const LayoutObject &o : d.layout().objects) {
        // The same condition as in snapshot(). If the two differed, a snapshot could hold fields
        // without a telling value, and a change there might go unseen.
        if (!d.isSaved(o.name) || !fieldname::isVariable(o.name))
            continue;
        if (o.kind() == FieldKind::Memo)
            d.setMemoLines(o.name, {prefix + o.name + QStringLiteral("#1"), prefix + o.name + QStringLiteral("#2")});
        else
            d.setText(o.name, prefix + o.name);
    }
}

// The text of every saved variable; memo lines joined by "\n".
Values snapshot(const Document &d)
{
    Values out;
    // Walks the layout rather than a list of known names, so a field the tables never mention is
    // compared as well.
    for (const LayoutObject &o : d.layout().objects)
        if (d.isSaved(o.name) && fieldname::isVariable(o.name))
            out[o.name] = d.text(o.name);
    return out;
}

// Fields whose value differs; a name the document lacks counts as a difference.
std::string differences(const Values &expected, const Values &actual)
{
    // An empty result means that the two maps are equal. The tests compare it with "" so that a
    // failure prints the names of the fields and not two whole maps.
    std::string out;
    for (const auto &[name, value] : expected) {
        const auto it = actual.find(name);
        if (it == actual.end())
            out += "\n  missing on the page: " + name.toStdString();
        else if (it->second != value)
            out += "\n  " + name.toStdString() + ": expected \"" + value.toStdString() + "\", got \""
                + it->second.toStdString() + '"';
    }
    // The loop above goes through the expected names only, so names that exist just in the actual
    // map need this second pass.
    for (const auto &[name, value] : actual)
        if (!expected.count(name))
            out += "\n  unexpected field " + name.toStdString();
    return out;
}

// `before` with `writes` laid over it.
Values with(Values before, const Values &writes)
{
    // Assigning through the index also adds names that `before` lacks. A mistyped target in the
    // tables therefore turns up in differences() as missing on the page instead of being ignored.
    for (const auto &[name, value] : writes)
        before[name] = value;
    return before;
}

// ---------------------------------------------------------------------------
// What a copy from a certificate filled by fill(cert, "v:") writes, read off
// the tables of the grade sheet.

QString v(const QString &field)
{
    return QStringLiteral("v:") + field;
}

QString v(const char *field)
{
    return v(QLatin1String(field));
}

// The name of a numbered field on a certificate's second page: cert("DodOcena", 3, "COMBOBOX")
// gives "ZMIENNA_DodOcena3_STR2_DATA_COMBOBOX".
QString cert(const char *stem, int n, const char *kind)
{
    return QStringLiteral("ZMIENNA_%1%2_STR2_DATA_%3").arg(QLatin1String(stem)).arg(n).arg(QLatin1String(kind));
}

QString joinedYear()
{
    // The two year fields go into one target with " / " between them, so 2009 and 2010 read "2009
    // / 2010".
    return v("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT") + QStringLiteral(" / ") + v("ZMIENNA_RokSzkolny2_STR1_DATA_EDIT");
}

QString achievements()
{
    // Joined by line breaks because snapshot() reads a memo that way. After fill() none of the
    // three is empty, so no line drops out here; AchievementsTakeOnlyTheNonEmptyLinesInOrder
    // covers the empty ones.
    return v(cert("Szczegolne", 1, "EDIT")) + u'\n' + v(cert("Szczegolne", 2, "EDIT")) + u'\n'
        + v(cert("Szczegolne", 3, "EDIT"));
}

QString language()
{
    return QStringLiteral("język ") + v("ZMIENNA_JObcyOpis_STR2_DATA_EDIT");
}

// The tables give targets for column 1; another column replaces the final "1".
QString inColumn(QString target, int column)
{
    // The column digit is the character right before "_DATA_". "ZMIENNA_EduOcn241_DATA_EDIT" is
    // row 24 in column 1, and for column 3 it becomes "ZMIENNA_EduOcn243_DATA_EDIT". Only that one
    // character changes, so the column must be a single digit.
    const qsizetype at = target.indexOf(QLatin1String("_DATA_")) - 1;
    // Catches a table entry that was not written for column 1, before its last digit is
    // overwritten.
    EXPECT_EQ(target[at], u'1') << target.toStdString();
    target[at] = QChar(u'0' + column);
    return target;
}

bool graduation(DocId certificate)
{
    return catalogue::type(certificate).kind == CertificateKind::Graduation;
}

// What a first-edition certificate must write to one of pages 2 to 5. Names and results are
// separate parts: the row names depend on `names` alone, the results on the column alone, so a
// column out of range can still come with names.
Values firstEditionWrites(DocId certificate, DocId page, int column, bool names)
{
    // Pages 2 to 5 have four result columns. For 0 and 5, which the test also passes, no result
    // may be written.
    const bool results = column >= 1 && column <= 4;
    Values w;
    // Pages 2 and 4 share one set of targets with subject rows 1 to 24. Pages 3 and 5, in the
    // other branch, continue with row 25, the additional subjects and the achievements.
    if (page == ArkuszStr2 || page == ArkuszStr4) {
        if (names) {
            // Ten printed subject names in row order. Only row 2 depends on the certificate, which
            // supplies the language.
            const QString captions[10] = {q("język polski"), language(), q("historia i wiedza o społeczeństwie"),
                q("matematyka"), q("fizyka i astronomia"), q("geografia z ochroną i kształtowaniem środowiska"),
                q("podstawy przedsiębiorczości"), q("technologia informacyjna"), q("wychowanie fizyczne"),
                q("przysposobienie obronne")};
            for (int r = 1; r <= 10; ++r)
                w[edit(QStringLiteral("EduOpis%1").arg(r))] = captions[r - 1];
            // The certificate counts its extra subjects from 1, the page goes on from row 11: row
            // 11 takes DodOpis1 and row 24 takes DodOpis14. DodOpis15 is left for row 25 on the
            // following page.
            for (int r = 11; r <= 24; ++r)
                w[edit(QStringLiteral("EduOpis%1").arg(r))] = v(cert("DodOpis", r - 10, "EDIT"));
        }
        if (results) {
            // Collected under the names of column 1 first and moved to the wanted column at the
            // end, so the table is written once for all four columns.
            Values c1;
            c1["ZMIENNA_RokSzkolny1_DATA_EDIT"] = joinedYear();
            // A graduation certificate gives no class. Leaving the target out of the table means
            // that the page must keep the class it had, not that it becomes empty.
            if (!graduation(certificate))
                c1["ZMIENNA_Klasa1_DATA_EDIT"] = v("ZMIENNA_Klasa_STR1_DATA_EDIT");
            c1["ZMIENNA_Zachowanie1_DATA_EDIT"] = v("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX");
            c1["ZMIENNA_Religia1_DATA_EDIT"] = v("ZMIENNA_ReligiaOcn_STR2_DATA_COMBOBOX");
            // In the same row order as the captions above; a swap in one list alone would put
            // grades beside the wrong subject.
            const char *const grades[10] = {"PolskiOcn", "ObcyOcn", "HistoriaOcn", "MatematykaOcn", "FizykaIOcn",
                "GeografiaOcn", "PodstPrzedOcn", "TechInfOcn", "WfOcn", "PoOcn"};
            // The added "1" is the column, not part of the row: row 10 gives "EduOcn101", and
            // inColumn() changes just the last digit, so column 4 gives "EduOcn104".
            for (int r = 1; r <= 10; ++r)
                c1[edit(QStringLiteral("EduOcn%1").arg(r) + u'1')]
                    = v(QStringLiteral("ZMIENNA_%1_STR2_DATA_COMBOBOX").arg(QLatin1String(grades[r - 1])));
            for (int r = 11; r <= 24; ++r)
                c1[edit(QStringLiteral("EduOcn%1").arg(r) + u'1')] = v(cert("DodOcena", r - 10, "COMBOBOX"));
            for (const auto &[target, value] : c1)
                w[inColumn(target, column)] = value;
        }
    } else {
        if (names) {
            // Row 25 is the last of the extra subjects, the one that had no room among rows 11 to
            // 24.
            w["ZMIENNA_EduOpis25_DATA_EDIT"] = v(cert("DodOpis", 15, "EDIT"));
            for (int k = 1; k <= 3; ++k)
                w[edit(QStringLiteral("DodEduOpis%1").arg(k))] = v(cert("Edukacyjne", k, "EDIT"));
        }
        if (results) {
            Values c1;
            c1["ZMIENNA_EduOcn251_DATA_EDIT"] = v(cert("DodOcena", 15, "COMBOBOX"));
            for (int k = 1; k <= 3; ++k)
                c1[edit(QStringLiteral("DodEduOcn%1").arg(k) + u'1')] = v(cert("EdukacyjneOcn", k, "COMBOBOX"));
            // The three achievement fields end in one memo for each column, here under the name it
            // has in column 1.
            c1["ZMIENNA_Szczegolne1_DATA_MEMO"] = achievements();
            for (const auto &[target, value] : c1)
                w[inColumn(target, column)] = value;
        }
    }
    return w;
}

// The counterpart for the "a" edition and its inserts 2b, 3b and 4b. One page holds everything
// here, so there is no split by page, but the number of columns and the spelling of the grade
// targets depend on the page.
Values aEditionWrites(DocId certificate, DocId page, int column, bool names)
{
    // Insert 4b has two result columns, 2b and 3b have one. Column 2 is thus valid on 4b and out
    // of range on the other two.
    const int columns = page == ArkuszStr4b ? 2 : 1;
    Values w;
    if (names) {
        const QString captions[13] = {q("język polski"), language(), q("historia"), q("wiedza o społeczeństwie"),
            q("podstawy przedsiębiorczości"), q("geografia"), q("biologia"), q("chemia"), q("fizyka"), q("matematyka"),
            q("informatyka"), q("wychowanie fizyczne"), q("edukacja dla bezpieczeństwa")};
        for (int r = 1; r <= 13; ++r)
            w[edit(QStringLiteral("EduOpis%1").arg(r))] = captions[r - 1];
        // Rows 14 to 28 take DodOpis1 to DodOpis15, hence the offset of 13.
        for (int r = 14; r <= 28; ++r)
            w[edit(QStringLiteral("EduOpis%1").arg(r))] = v(cert("DodOpis", r - 13, "EDIT"));
        for (int k = 1; k <= 2; ++k)
            w[edit(QStringLiteral("DodEduOpis%1").arg(k))] = v(cert("Edukacyjne", k, "EDIT"));
    }
    // The names are already in the result at this point and stay there; a column the page lacks
    // cancels the results only.
    if (column < 1 || column > columns)
        return w;

    // Targets as 4b names them in column 1; on 2b and 3b a grade's trailing
    // column digit is left off, the header fields and the memo keep theirs.
    struct Write
    {
        QString target;
        // True for targets that lose their column digit on a page with a single column.
        bool grade;
        QString value;
    };
    std::vector<Write> c1 {
        {QStringLiteral("ZMIENNA_Rok1_DATA_EDIT"), false, joinedYear()},
        {QStringLiteral("ZMIENNA_ZachowanieOcn1_DATA_COMBOBOX"), false,
            v("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX")},
        {QStringLiteral("ZMIENNA_ReligiaOcn1_DATA_COMBOBOX"), false, v("ZMIENNA_ReligiaOcn_STR2_DATA_COMBOBOX")},
        {QStringLiteral("ZMIENNA_Szczegolne1_DATA_MEMO"), false, achievements()},
    };
    // As in the first edition, a graduation certificate leaves the page's class untouched.
    if (!graduation(certificate))
        c1.push_back({QStringLiteral("ZMIENNA_Klasa1_DATA_EDIT"), false, v("ZMIENNA_Klasa_STR1_DATA_EDIT")});
    const char *const grades[13] = {"PolskiOcn", "ObcyOcn", "HistoriaOcn", "WosOcn", "PodstPrzedOcn", "GeografiaOcn",
        "BiologiaOcn", "ChemiaOcn", "FizykaOcn", "MatematykaOcn", "InformatykaOcn", "WfOcn", "EduBezpOcn"};
    // Row number and column digit are joined before they go into the name: row 13 gives
    // "EduOcn131" as on 4b.
    for (int r = 1; r <= 13; ++r)
        c1.push_back({QStringLiteral("ZMIENNA_EduOcn%1_DATA_COMBOBOX").arg(QString::number(r) + u'1'), true,
            v(QStringLiteral("ZMIENNA_%1_STR2_DATA_COMBOBOX").arg(QLatin1String(grades[r - 1])))});
    for (int r = 14; r <= 28; ++r)
        c1.push_back({QStringLiteral("ZMIENNA_EduOcn%1_DATA_COMBOBOX").arg(QString::number(r) + u'1'), true,
            v(cert("DodOcena", r - 13, "COMBOBOX"))});
    for (int k = 1; k <= 2; ++k)
        c1.push_back({QStringLiteral("ZMIENNA_DodEduOcn%1_DATA_COMBOBOX").arg(QString::number(k) + u'1'), true,
            v(cert("EdukacyjneOcn", k, "COMBOBOX"))});
    for (const Write &x : c1) {
        QString target = x.target;
        // On 2b and 3b "ZMIENNA_EduOcn281_DATA_COMBOBOX" becomes "ZMIENNA_EduOcn28_DATA_COMBOBOX".
        // On 4b in column 2 the same entry becomes "ZMIENNA_EduOcn282_DATA_COMBOBOX". Header
        // fields on the single-column pages pass through inColumn() with column 1 and come out as
        // they were.
        if (columns == 1 && x.grade)
            target.remove(target.indexOf(QLatin1String("_DATA_")) - 1, 1);
        else
            target = inColumn(target, column);
        w[target] = x.value;
    }
    return w;
}

// A certificate filled with "v:" values and a page with values of its own.
struct Copy
{
    Document certificate;
    Document page;
    // The page after filling and before the copy; the expected state of each test starts from it.
    Values before;

    Copy(DocId c, DocId p)
        : certificate(c)
        , page(p)
    {
        // The two prefixes differ so that a copied value can be told from one the page already
        // had, even where both fields have the same name.
        fill(certificate, QStringLiteral("v:"));
        fill(page, QStringLiteral("page:"));
        // Must follow both fills, otherwise the page's own values would count as changes made by
        // the copy.
        before = snapshot(page);
    }

    void run(int column, bool names)
    {
        // Passes the number that belongs to the page. Tests of a wrong number call the transfer
        // function directly instead.
        transfer::vFunPrzepiszDoArkusza(certificate, page, transfer::pageNumberOf(page.id()), column, names);
    }
};

}  // namespace

// Goes through 6 certificates, 4 pages, 6 columns and both settings of the names, 288 copies in
// all. Columns 0 and 5 lie just outside the valid range on either side.
TEST(Transfer, FirstEditionWritesExactlyItsTargetsOnEveryPageAndColumn)
{
    for (DocId c : kFirstCertificates)
        for (DocId p : {ArkuszStr2, ArkuszStr3, ArkuszStr4, ArkuszStr5})
            for (int column = 0; column <= 5; ++column)
                for (bool names : {false, true}) {
                    SCOPED_TRACE(idName(c) + " -> " + idName(p) + " column " + std::to_string(column)
                        + (names ? " with names" : ""));
                    // A new pair for each combination, so nothing written by an earlier round can
                    // hide a missing write.
                    Copy copy(c, p);
                    copy.run(column, names);
                    EXPECT_EQ(
                        differences(with(copy.before, firstEditionWrites(c, p, column, names)), snapshot(copy.page)),
                        "");
                }
}

// Goes through 144 copies. Column 2 separates the inserts, as it exists on 4b and not on 2b or 3b;
// columns 0 and 3 are out of range on all three.
TEST(Transfer, AEditionWritesExactlyItsTargetsOnEveryInsertAndColumn)
{
    for (DocId c : kACertificates)
        for (DocId p : {ArkuszStr2b, ArkuszStr3b, ArkuszStr4b})
            for (int column = 0; column <= 3; ++column)
                for (bool names : {false, true}) {
                    SCOPED_TRACE(idName(c) + " -> " + idName(p) + " column " + std::to_string(column)
                        + (names ? " with names" : ""));
                    Copy copy(c, p);
                    copy.run(column, names);
                    EXPECT_EQ(
                        differences(with(copy.before, aEditionWrites(c, p, column, names)), snapshot(copy.page)), "");
                }
}

// An empty source field must overwrite the target and not be passed over. Each case looks at one
// field of each sort, several of them in the last row of their group.
TEST(Transfer, AnEmptyCertificateEmptiesTheCoveredTargetsAndJoinsTheYearAsASlash)
{
    const struct
    {
        DocId certificate, page;
        int column;
        // A nullptr marks a field that the tables above do not give to that page: page 2 has no
        // achievements memo and page 5 no school year.
        const char *year, *grade, *name, *memo;
    } cases[] = {
        {Klasa2, ArkuszStr2, 2, "ZMIENNA_RokSzkolny2_DATA_EDIT", "ZMIENNA_EduOcn242_DATA_EDIT",
            "ZMIENNA_EduOpis11_DATA_EDIT", nullptr},
        {Koniec, ArkuszStr5, 3, nullptr, "ZMIENNA_DodEduOcn33_DATA_EDIT", "ZMIENNA_EduOpis25_DATA_EDIT",
            "ZMIENNA_Szczegolne3_DATA_MEMO"},
        {Klasa1a, ArkuszStr3b, 1, "ZMIENNA_Rok1_DATA_EDIT", "ZMIENNA_EduOcn28_DATA_COMBOBOX",
            "ZMIENNA_EduOpis28_DATA_EDIT", "ZMIENNA_Szczegolne1_DATA_MEMO"},
        {Konieca, ArkuszStr4b, 2, "ZMIENNA_Rok2_DATA_EDIT", "ZMIENNA_DodEduOcn22_DATA_COMBOBOX",
            "ZMIENNA_DodEduOpis2_DATA_EDIT", "ZMIENNA_Szczegolne2_DATA_MEMO"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(idName(c.certificate) + " -> " + idName(c.page));
        const Document empty(c.certificate);
        Document page(c.page);
        // Without these values the checks below would also pass if the copy did nothing at all.
        fill(page, QStringLiteral("page:"));
        transfer::vFunPrzepiszDoArkusza(empty, page, transfer::pageNumberOf(c.page), c.column, true);
        if (c.year) {
            // The separator is written even when both halves of the year are empty.
            EXPECT_EQ(page.text(QLatin1String(c.year)), QStringLiteral(" / "));
        }
        EXPECT_EQ(page.text(QLatin1String(c.grade)), QString());
        EXPECT_EQ(page.text(QLatin1String(c.name)), QString());
        if (c.memo) {
            // No lines at all, which is not the same as a single empty line.
            EXPECT_EQ(page.memoLines(QLatin1String(c.memo)), QStringList());
        }
    }
}

// Runs each set of lines on both editions, since the two have different pages and memo names.
// "pierwsza", "" and "trzecia" must give two lines with no gap between them.
TEST(Transfer, AchievementsTakeOnlyTheNonEmptyLinesInOrder)
{
    const struct
    {
        const char *lines[3];
        QStringList memo;
    } cases[] = {
        {{"pierwsza", "", "trzecia"}, {QStringLiteral("pierwsza"), QStringLiteral("trzecia")}},
        {{"", "", "tylko"}, {QStringLiteral("tylko")}},
        {{"", "", ""}, {}},
        {{"a", "b", "c"}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
    };
    for (const auto &c : cases)
        for (auto [certificate, page, memo] : {std::tuple {Klasa1, ArkuszStr3, "ZMIENNA_Szczegolne4_DATA_MEMO"},
                 std::tuple {Klasa2a, ArkuszStr2b, "ZMIENNA_Szczegolne1_DATA_MEMO"}}) {
            Document source(certificate);
            for (int i = 0; i < 3; ++i)
                source.setText(QStringLiteral("ZMIENNA_Szczegolne%1_STR2_DATA_EDIT").arg(i + 1), q(c.lines[i]));
            Document target(page);
            // Two old lines that none of the cases contains, so a memo that was extended rather
            // than replaced fails the comparison.
            target.setMemoLines(QLatin1String(memo), {QStringLiteral("stara 1"), QStringLiteral("stara 2")});
            // The column has to agree with the digit in the memo's name: Szczegolne4 on page 3,
            // Szczegolne1 on 2b.
            const int column = page == ArkuszStr3 ? 4 : 1;
            // The names are switched off, which shows that the achievements belong to the results.
            transfer::vFunPrzepiszDoArkusza(source, target, transfer::pageNumberOf(page), column, false);
            EXPECT_EQ(target.memoLines(QLatin1String(memo)), c.memo) << idName(certificate);
        }
}

// Uses real words and numbers instead of the self-naming values, so the two composed texts are
// checked in the form a reader sees.
TEST(Transfer, LanguageRowAndYearReadAsOnTheBlank)
{
    Document certificate(Klasa2);
    certificate.setText(QStringLiteral("ZMIENNA_JObcyOpis_STR2_DATA_EDIT"), QStringLiteral("angielski"));
    certificate.setText(QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT"), QStringLiteral("2009"));
    certificate.setText(QStringLiteral("ZMIENNA_RokSzkolny2_STR1_DATA_EDIT"), QStringLiteral("2010"));
    Document page(ArkuszStr2);
    // The first 2 is the page number, the second the column. The language goes to row 2 of the
    // names whatever the column is, the year to the field of column 2.
    transfer::vFunPrzepiszDoArkusza(certificate, page, 2, 2, true);
    EXPECT_EQ(page.text(QStringLiteral("ZMIENNA_EduOpis2_DATA_EDIT")), q("język angielski"));
    EXPECT_EQ(page.text(QStringLiteral("ZMIENNA_RokSzkolny2_DATA_EDIT")), QStringLiteral("2009 / 2010"));
}

// Repeating a copy must be harmless. A memo that grew or a name that was joined to its old text
// would differ after the second run.
TEST(Transfer, CopyingTwiceGivesWhatCopyingOnceGives)
{
    for (auto [c, p, column] : {std::tuple {Klasa1wyr, ArkuszStr4, 3}, std::tuple {Koniecwyr, ArkuszStr3, 1},
             std::tuple {Klasa2awyr, ArkuszStr4b, 2}, std::tuple {Koniecawyr, ArkuszStr2b, 1}}) {
        Copy copy(c, p);
        copy.run(column, true);
        // Taken between the two runs; the second run works on the page as the first one left it.
        const Values once = snapshot(copy.page);
        copy.run(column, true);
        EXPECT_EQ(differences(once, snapshot(copy.page)), "") << idName(c) << " -> " << idName(p);
    }
}

// Pairs that do not belong together must be refused as a whole, with no partial write.
TEST(Transfer, MismatchedCertificatePageOrNumberChangesNothing)
{
    const struct
    {
        DocId source, page;
        // Given by hand and not derived from the page, because some cases pair a valid certificate
        // and page with the wrong number.
        int pageNumber;
    } cases[] = {
        {Klasa1, ArkuszStr2b, 2},  // first edition into an insert
        {Klasa1a, ArkuszStr2, 2},  // "a" edition into the old blank
        {Koniecawyr, ArkuszStr5, 5},
        {Klasa1, ArkuszStr1, 1},  // no results on page 1
        {Klasa1, ArkuszStr6, 6},
        {Klasa1a, ArkuszStr6b, 5},
        {ArkuszStr2, ArkuszStr4, 4},  // not a certificate
        {Wywiadowka, ArkuszStr2, 2},
        {Klasa1, ArkuszStr2, 3},  // a number naming another page
        {Klasa1a, ArkuszStr4b, 2},
        {Klasa1, ArkuszStr3, 0},
    };
    for (const auto &c : cases) {
        Copy copy(c.source, c.page);
        // Column 1 exists on every results page and the names are switched on, so neither of these
        // can be the reason that nothing was written.
        transfer::vFunPrzepiszDoArkusza(copy.certificate, copy.page, c.pageNumber, 1, true);
        EXPECT_EQ(differences(copy.before, snapshot(copy.page)), "")
            << idName(c.source) << " -> " << idName(c.page) << " as page " << c.pageNumber;
    }
}

// Ties each page to its number and to the certificates offered for it. Both functions have to
// agree: a page with number 0 also has no choices.
TEST(Transfer, ChoiceListsAndPageNumbers)
{
    const std::optional<DocId> none;
    const struct
    {
        DocId page;
        int number;
        std::vector<DocId> choices;
    } cases[] = {
        {ArkuszStr2, 2, kFirstCertificates},
        {ArkuszStr3, 3, kFirstCertificates},
        {ArkuszStr4, 4, kFirstCertificates},
        {ArkuszStr5, 5, kFirstCertificates},
        {ArkuszStr2b, 2, kACertificates},
        {ArkuszStr3b, 3, kACertificates},
        {ArkuszStr4b, 4, kACertificates},
        {ArkuszStr1, 0, {}},
        {ArkuszStr1b, 0, {}},
        {ArkuszStr6, 0, {}},
        {ArkuszStr6b, 0, {}},
        {Wywiadowka, 0, {}},
        {Klasa1, 0, {}},
        {Koniecawyr, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(idName(c.page));
        EXPECT_EQ(transfer::pageNumberOf(c.page), c.number);
        for (int i = 0; i < 6; ++i) {
            // For a page without choices every index must give an empty optional; otherwise
            // element i of the list is expected.
            const std::optional<DocId> expected = c.choices.empty() ? none : std::optional<DocId>(c.choices[size_t(i)]);
            EXPECT_EQ(transfer::certificateForChoice(c.page, i), expected) << "item " << i;
        }
        // The indexes just outside 0 to 5 give nothing, also on pages that do have choices.
        EXPECT_EQ(transfer::certificateForChoice(c.page, -1), none);
        EXPECT_EQ(transfer::certificateForChoice(c.page, 6), none);
    }
}

// ---------------------------------------------------------------------------

namespace {

struct TemplateCopy : ::testing::Test
{
    // Must stay above the template, which is built from its `env`; members are initialized in the
    // order they are declared.
    TestEnv t;
    SchoolTemplate tpl {t.env};

    // Every template field holds its own name after "t:", or nothing.
    void fillTemplate(bool empty)
    {
        // Sets all fields anew on each call, so a test can switch from a filled to an empty
        // template within one run.
        for (const SchoolTemplate::Field &f : SchoolTemplate::fields())
            tpl.setValue(f.name, empty ? QString() : QStringLiteral("t:") + f.name);
    }
    QString fromTemplate(const QString &field, bool empty) const
    {
        // The expected counterpart of fillTemplate(): the value the given template field holds
        // after a call with the same flag.
        return empty ? QString() : QStringLiteral("t:") + field;
    }
};

}  // namespace

// Covers each certificate type of the catalogue, once with a filled and once with an empty
// template. With the empty one the fields in the table must lose what was typed, while all others
// keep it.
TEST_F(TemplateCopy, EachCertificateTakesItsTemplateFieldsAlsoWhenEmpty)
{
    for (bool empty : {false, true}) {
        fillTemplate(empty);
        for (const DocumentType &type : catalogue::all()) {
            if (!type.isCertificate())
                continue;
            SCOPED_TRACE(type.idName.toStdString() + (empty ? " from an empty template" : ""));
            // Graduation certificates are expected to take neither a class nor a class of
            // promotion.
            const bool classes = type.kind != CertificateKind::Graduation;
            const bool first = type.edition == Edition::First;
            const struct
            {
                // Stems only; edit() completes both sides. Several names differ between template
                // and certificate, for instance "JObcy" and "JObcyOpis_STR2".
                const char *from, *to;
                // False leaves the row out of the expected writes; should the certificate have
                // such a field after all, it would have to keep its typed value.
                bool present;
            } map[] = {
                {"RokSzkolny1", "RokSzkolny1_STR1", true},
                {"RokSzkolny2", "RokSzkolny2_STR1", true},
                {"Klasa", "Klasa_STR1", classes},
                {"Kordaliva1", "SzkolaZawodowa1_STR1", true},
                {"Kordaliva2", "SzkolaZawodowa2_STR1", true},
                {"NrSzkoly", "NrSzkoly_STR1", true},
                {"KordalivaImienia1", "ImieSzkoly1_STR1", true},
                {"KordalivaImienia2", "ImieSzkoly2_STR1", true},
                {"SzkolaWE", "SzkolaWE_STR1", true},
                {"SzkolaWoj", "SzkolaWoj_STR1", true},
                {"SzkolaMiasto", "SzkolaMiasto_STR1", true},
                {"PromocjaDoKlasy", "PromocjaKlasa_STR1", classes},
                {"Miejscowosc", "Miejscowosc_STR1", true},
                {"MiejscowoscRok", "MiejscowoscRok_STR1", true},
                {"MiejscowoscDnia", "MiejscowoscDnia_STR1", true},
                {"JObcy", "JObcyOpis_STR2", true},
                {"OkresNauczania", "OkresNauczania_STR1", first},
            };
            Values writes;
            for (const auto &m : map)
                if (m.present)
                    writes[edit(QLatin1String(m.to))] = fromTemplate(edit(QLatin1String(m.from)), empty);
            // The template has six compulsory extra subjects, which go into DodOpis1 to DodOpis6.
            // Later DodOpis fields are not in the table and must stay as typed.
            for (int i = 1; i <= 6; ++i)
                writes[QStringLiteral("ZMIENNA_DodOpis%1_STR2_DATA_EDIT").arg(i)]
                    = fromTemplate(QStringLiteral("ZMIENNA_ObowiazkoweEdu%1_DATA_EDIT").arg(i), empty);
            for (int i = 1; i <= 3; ++i)
                writes[QStringLiteral("ZMIENNA_Edukacyjne%1_STR2_DATA_EDIT").arg(i)]
                    = fromTemplate(QStringLiteral("ZMIENNA_DodatkoweEdu%1_DATA_EDIT").arg(i), empty);

            Document d(type.id);
            fill(d, QStringLiteral("typed:"));
            const Values before = snapshot(d);
            transfer::loadSchoolTemplate(d, tpl);
            EXPECT_EQ(differences(with(before, writes), snapshot(d)), "");
        }
    }
}

// Pages 1 and 1b take the same nine fields under unchanged names. The other documents in the list
// get an empty table, so their snapshot must not change.
TEST_F(TemplateCopy, FirstPagesTakeTheNineSchoolFieldsOtherDocumentsNothing)
{
    const char *const stems[] = {"SzkolaNiepublicznaProwadzonaPrzez", "SzkolaNiepPodNr", "UprawnieniaNadanePrzez1",
        "UprawnieniaNadanePrzez2", "DecyzjaNr", "DecyzjaZDnia", "NazwaSzkoly1", "NazwaSzkoly2", "NazwaSzkoly3"};
    for (bool empty : {false, true}) {
        fillTemplate(empty);
        for (DocId id : {ArkuszStr1, ArkuszStr1b, ArkuszStr2, ArkuszStr3b, ArkuszStr6, Wywiadowka}) {
            SCOPED_TRACE(idName(id) + (empty ? " from an empty template" : ""));
            Values writes;
            if (id == ArkuszStr1 || id == ArkuszStr1b)
                for (const char *stem : stems)
                    writes[edit(QLatin1String(stem))] = fromTemplate(edit(QLatin1String(stem)), empty);
            Document d(id);
            fill(d, QStringLiteral("typed:"));
            const Values before = snapshot(d);
            transfer::loadSchoolTemplate(d, tpl);
            EXPECT_EQ(differences(with(before, writes), snapshot(d)), "");
        }
    }
}

// The source is left empty in one round to show that its empty fields also clear the target.
TEST(OldSheet, CopiesTheSharedFieldsAndTheRenamedOnesAlsoWhenEmpty)
{
    const char *const same[] = {
        "SzkolaNiepublicznaProwadzonaPrzez",
        "SzkolaNiepPodNr",
        "UprawnieniaNadanePrzez1",
        "UprawnieniaNadanePrzez2",
        "DecyzjaNr",
        "DecyzjaZDnia",
        "NazwaSzkoly1",
        "NazwaSzkoly2",
        "NazwaSzkoly3",
        "RokSzkolny1",
        "RokSzkolny2",
        "DoKlasyNaSemestr",
        "WZawodzie",
        "KsiegaUczenNr",
        "AdresZamieszkaniaUcznia",
        "ImionaNazwiskaRodzicowIAdresy1",
        "ImionaNazwiskaRodzicowIAdresy2",
        "ImionaNazwiskaRodzicowIAdresy3",
        "InformacjaOIndywidualnymProgramie1",
        "InformacjaOIndywidualnymProgramie2",
        "InformacjaOInnowacjach1",
        "InformacjaOInnowacjach2",
        "DokonanoSprostowaniaSwiadectwa",
        "WydanoSwiadectwoUkonczeniaSzkoly",
        "WydanoDuplikatSwiadectwa1",
        "WydanoDuplikatSwiadectwa2",
        "SporzadzonoOdpisArkuszaOcen",
        "DataPrzyczynaOpuszczeniaSzkoly1",
        "DataPrzyczynaOpuszczeniaSzkoly2",
    };
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty page 1" : "filled page 1");
        Document one(ArkuszStr1);
        if (!empty)
            fill(one, QStringLiteral("p1:"));
        // Expected values are read from page 1 itself, which is why the same lines serve the
        // filled and the empty round.
        auto from = [&](const char *stem) { return one.text(edit(QLatin1String(stem))); };
        Values writes;
        for (const char *stem : same)
            writes[edit(QLatin1String(stem))] = from(stem);
        // These two have another name on 1b: "InformacjaOWydluzeniuEtapu" there becomes
        // "InformacjaOPrzedluzeniuOkresuNauki" here, with the same number.
        writes[edit(QStringLiteral("InformacjaOPrzedluzeniuOkresuNauki1"))] = from("InformacjaOWydluzeniuEtapu1");
        writes[edit(QStringLiteral("InformacjaOPrzedluzeniuOkresuNauki2"))] = from("InformacjaOWydluzeniuEtapu2");
        if (!empty) {
            // Since the expectations come from the source page, a stem that read as empty would
            // weaken the test unnoticed. The literal text proves for one renamed field that a real
            // value is expected.
            EXPECT_EQ(writes[edit(QStringLiteral("InformacjaOPrzedluzeniuOkresuNauki2"))],
                QStringLiteral("p1:ZMIENNA_InformacjaOWydluzeniuEtapu2_DATA_EDIT"));
        }

        // Student fields, the place of birth and the PESEL boxes of 1b stay.
        Document oneB(ArkuszStr1b);
        fill(oneB, QStringLiteral("1b:"));
        const Values before = snapshot(oneB);
        transfer::copyOldSheet(one, oneB);
        EXPECT_EQ(differences(with(before, writes), snapshot(oneB)), "");
    }
}

// Of the four ways to pair the two pages just one is a valid copy. The other three, including a
// page onto its own kind, must leave the target as it was.
TEST(OldSheet, OnlyFromPageOneIntoPageOneB)
{
    for (auto [from, to] : {std::pair {ArkuszStr1b, ArkuszStr1b}, std::pair {ArkuszStr1, ArkuszStr1},
             std::pair {ArkuszStr1b, ArkuszStr1}}) {
        Document source(from);
        // Different prefixes on the two sides, because with equal ones a copy between pages of the
        // same kind would change nothing visible.
        fill(source, QStringLiteral("src:"));
        Document target(to);
        fill(target, QStringLiteral("dst:"));
        const Values before = snapshot(target);
        transfer::copyOldSheet(source, target);
        EXPECT_EQ(differences(before, snapshot(target)), "") << idName(from) << " -> " << idName(to);
    }
}
