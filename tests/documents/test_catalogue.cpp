/*
 * Pins the catalogue's fixed texts, print presets and item lists, and the rules for reading field
 * names, to literal values. The tests share no state: each looks up entries or calls a function
 * and compares the result with the literals it holds. Documents are reached by id, by tree label
 * and by name, and these routes have to lead to the same entries. A selection of documents is
 * spelled out, while the position check runs over the whole table.
 */
#include "core/documents/catalogue.h"
#include "core/documents/layout.h"

#include <gtest/gtest.h>

TEST(Catalogue, TagsLabelsAndFilesAreExactlyAsTheFormsWantThem)
{
    const auto &all = catalogue::all();
    // Fatal, because the loop below indexes the table and must not run on one that is too short.
    ASSERT_EQ(all.size(), 24u);
    // An entry's position has to equal the index of its id, so a document inserted out of order
    // fails here.
    for (int i = 0; i < kDocumentCount; ++i)
        EXPECT_EQ(catalogue::index(all[size_t(i)].id), i);
    const struct
    {
        DocId id;
        const char *label;
        // The leading tab is part of the tag, and the comparison is exact, so it may not be
        // trimmed.
        const char *tag;
        const char *calibration;
    } cases[] = {
        {DocId::Klasa1, "MEN-I/17/2 klasa I", "\t<KLASA I SZKOLY ZAWODOWEJ>", "kalibracja\\kalibracja_kordaliva_klasaI.set"},
        {DocId::Klasa1awyr, "MEN-I/17a-w/2 klasa I z wyr.", "\t<KLASA I SZKOLY ZAWODOWEJ MEN-I/17a-w/2>",
         "kalibracja\\kalibracja_kordaliva_klasaIa_wyr.set"},
        {DocId::Klasa2awyr, "MEN-I/17a-w/2 klasa II z wyr.", "\t<KLASA II Z WYR. SZKOLY ZAWODOWEJ MEN-I/17a-w/2>",
         "kalibracja\\kalibracja_kordaliva_klasaIIa_wyr.set"},
        {DocId::Koniecawyr, "MEN-I/18a-w/2 koniec z wyr.", "\t<KONIEC SZKOLY ZAWODOWEJ MEN-I/18a-w/2>",
         "kalibracja\\kalibracja_kordaliva_konieca_wyr.set"},
        {DocId::Wywiadowka, "wywiadówka", "\t<WYWIADOWKA SZKOLA ZAWODOWA>", "kalibracja\\kalibracja_kordaliva_wywiadowka.set"},
        {DocId::ArkuszStr1b, "MEN-I/45b/2 arkusz str 1", "\t<ARKUSZ OCEN STR 1 SZKOLY ZAWODOWEJ MEN-I/45b/2>",
         "kalibracja\\kalibracja_kordaliva_arkusz_str1b.set"},
        {DocId::ArkuszStr3b, "MEN-I/45b/2 arkusz str 3", "\t<ARKUSZ OCEN STR 3b SZKOLY ZAWODOWEJ MEN-I/45b/2>",
         "kalibracja\\kalibracja_kordaliva_arkusz_str2b-3b.set"},
        {DocId::ArkuszStr6b, "MEN-I/45b/2 praktyka zaw.", "\t<ARKUSZ OCEN STR 6b SZKOLY ZAWODOWEJ MEN-I/45b/2>",
         "kalibracja\\kalibracja_kordaliva_arkusz_str6b.set"},
    };
    for (const auto &c : cases) {
        const DocumentType &t = catalogue::type(c.id);
        EXPECT_EQ(t.treeLabel, QString::fromUtf8(c.label));
        EXPECT_EQ(t.blockTag, QString::fromUtf8(c.tag));
        EXPECT_EQ(t.calibrationFile, QString::fromUtf8(c.calibration));
        // Compares addresses: the lookup has to return the catalogue's own entry, not an equal
        // copy.
        EXPECT_EQ(catalogue::byTreeLabel(t.treeLabel), &t);
    }
    // The closing tag keeps the tab and puts the slash after the bracket.
    EXPECT_EQ(catalogue::type(DocId::Klasa1).closingTag(), QStringLiteral("\t</KLASA I SZKOLY ZAWODOWEJ>"));
    // Labels match exactly: a prefix of another label is not that document.
    EXPECT_EQ(catalogue::byTreeLabel(QStringLiteral("MEN-I/17/2 klasa I"))->id, DocId::Klasa1);
    EXPECT_EQ(catalogue::byTreeLabel(QStringLiteral("MEN-I/17/2 klasa II"))->id, DocId::Klasa2);
    // An empty label finds nothing and gives a null pointer.
    EXPECT_EQ(catalogue::byTreeLabel(QString()), nullptr);
    EXPECT_EQ(catalogue::byName(QStringLiteral("ArkuszStr4b"))->id, DocId::ArkuszStr4b);
}

TEST(Catalogue, PrintPresets)
{
    const struct
    {
        DocId id;
        int pages;
        const char *orientation;
        const char *paper;
        // Index of the margin set, counted from zero: portrait A4 takes 0, landscape A4 takes 2
        // and A3 takes 3 in these cases.
        int margins;
    } cases[] = {
        {DocId::Koniec, 2, "pionowa", "A4", 0},      {DocId::Wywiadowka, 1, "pionowa", "A4", 0},
        {DocId::ArkuszStr3, 1, "pozioma", "A4", 2},  {DocId::ArkuszStr6, 1, "pionowa", "A4", 0},
        // Page 6b lies on A3 like the inserts: an A4 set would print it small in the sheet's corner.
        {DocId::ArkuszStr2b, 1, "pionowa", "A3", 3}, {DocId::ArkuszStr6b, 1, "pionowa", "A3", 3},
    };
    for (const auto &c : cases) {
        const PrintPreset &p = catalogue::type(c.id).preset;
        EXPECT_EQ(p.pages, c.pages);
        EXPECT_EQ(p.orientation, QString::fromUtf8(c.orientation));
        EXPECT_EQ(p.paper, QString::fromUtf8(c.paper));
        EXPECT_EQ(p.marginSet, c.margins);
    }
}

TEST(ItemLists, AttendanceEndsItsSeventhExtraItemWithABlank)
{
    const QStringList &a = items::list(ItemList::Attendance);
    // Checked first because index 12, the last but one, is read next.
    ASSERT_EQ(a.size(), 14);
    // The blank at the end is part of the stored text, so trimming the list would change what is
    // compared.
    EXPECT_EQ(a[12], QStringLiteral("uczestniczył "));
    // Taking the rest from index 6 and comparing it with four texts also fixes the length of the
    // list at ten.
    EXPECT_EQ(items::list(ItemList::Religion).mid(6),
              (QStringList{QStringLiteral("nie uczęszczała"), QStringLiteral("nie uczestniczyła"),
                           QStringLiteral("nie uczęszczał"), QStringLiteral("nie uczestniczył")}));
    EXPECT_EQ(items::list(ItemList::Exemption).last(), QStringLiteral("zwolniona"));
    EXPECT_EQ(items::list(ItemList::Semester), (QStringList{QStringLiteral("pierwszy"), QStringLiteral("drugi")}));
}

TEST(FieldNames, KindAndPageComeFromTheNameAlone)
{
    // A name with no STR part counts as page 1. The kind comes from the ending alone:
    // INNY_Imie_DATA_EDIT is still an edit field, though its beginning makes it malformed, while
    // EDITX matches no ending and gives Other.
    const struct
    {
        const char *name;
        FieldKind kind;
        int page;
        bool wellFormed;
    } cases[] = {
        {"ZMIENNA_ImieNazwisko_STR1_DATA_EDIT", FieldKind::Edit, 1, true},
        {"ZMIENNA_ReligiaOcn_STR2_DATA_COMBOBOX", FieldKind::ComboBox, 2, true},
        {"STALY_DataPodpis_DATA_EDIT", FieldKind::Edit, 1, true},
        {"ZMIENNA_ObowiazkoweZajEdu_DATA_LABEL", FieldKind::Label, 1, true},
        {"ZMIENNA_Szczegolne1_DATA_MEMO", FieldKind::Memo, 1, true},
        {"Podpis_STR2_LINIA_Z_KROPEK", FieldKind::DottedLine, 2, true},
        {"Tabela1_RAMKA", FieldKind::Frame, 1, true},
        {"GRAFIKA: PIECZATKA ZDJECIA", FieldKind::Graphic, 1, true},
        {"ZMIENNA_Imie_DATA_EDITX", FieldKind::Other, 1, false},
        {"INNY_Imie_DATA_EDIT", FieldKind::Edit, 1, false},
    };
    // All three functions get nothing but the string, so no layout has to be loaded for them.
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(fieldname::kind(name), c.kind) << c.name;
        EXPECT_EQ(fieldname::page(name), c.page) << c.name;
        EXPECT_EQ(fieldname::isWellFormed(name), c.wellFormed) << c.name;
    }
}
