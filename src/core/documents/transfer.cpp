#include "core/documents/transfer.h"

#include "core/documents/document.h"
#include "core/people/schooltemplate.h"

#include <QRegularExpression>
#include <QVector>

#include <algorithm>
#include <iterator>

namespace {

struct Pair
{
    const char *from;
    const char *to;
};

// School template field -> certificate field. Class and promotion exist only
// on class I and II, the course length only on the first edition: a
// certificate without the field skips it.
const Pair kCertificateTemplate[] = {
    {"ZMIENNA_RokSzkolny1_DATA_EDIT", "ZMIENNA_RokSzkolny1_STR1_DATA_EDIT"},
    {"ZMIENNA_RokSzkolny2_DATA_EDIT", "ZMIENNA_RokSzkolny2_STR1_DATA_EDIT"},
    {"ZMIENNA_Klasa_DATA_EDIT", "ZMIENNA_Klasa_STR1_DATA_EDIT"},
    {"ZMIENNA_Kordaliva1_DATA_EDIT", "ZMIENNA_SzkolaZawodowa1_STR1_DATA_EDIT"},
    {"ZMIENNA_Kordaliva2_DATA_EDIT", "ZMIENNA_SzkolaZawodowa2_STR1_DATA_EDIT"},
    {"ZMIENNA_NrSzkoly_DATA_EDIT", "ZMIENNA_NrSzkoly_STR1_DATA_EDIT"},
    {"ZMIENNA_KordalivaImienia1_DATA_EDIT", "ZMIENNA_ImieSzkoly1_STR1_DATA_EDIT"},
    {"ZMIENNA_KordalivaImienia2_DATA_EDIT", "ZMIENNA_ImieSzkoly2_STR1_DATA_EDIT"},
    {"ZMIENNA_SzkolaWE_DATA_EDIT", "ZMIENNA_SzkolaWE_STR1_DATA_EDIT"},
    {"ZMIENNA_SzkolaWoj_DATA_EDIT", "ZMIENNA_SzkolaWoj_STR1_DATA_EDIT"},
    {"ZMIENNA_SzkolaMiasto_DATA_EDIT", "ZMIENNA_SzkolaMiasto_STR1_DATA_EDIT"},
    {"ZMIENNA_PromocjaDoKlasy_DATA_EDIT", "ZMIENNA_PromocjaKlasa_STR1_DATA_EDIT"},
    {"ZMIENNA_Miejscowosc_DATA_EDIT", "ZMIENNA_Miejscowosc_STR1_DATA_EDIT"},
    {"ZMIENNA_MiejscowoscRok_DATA_EDIT", "ZMIENNA_MiejscowoscRok_STR1_DATA_EDIT"},
    {"ZMIENNA_MiejscowoscDnia_DATA_EDIT", "ZMIENNA_MiejscowoscDnia_STR1_DATA_EDIT"},
    {"ZMIENNA_JObcy_DATA_EDIT", "ZMIENNA_JObcyOpis_STR2_DATA_EDIT"},
    {"ZMIENNA_OkresNauczania_DATA_EDIT", "ZMIENNA_OkresNauczania_STR1_DATA_EDIT"},
};
constexpr int kTemplateSubjects = 6;  // ObowiazkoweEdu<i> -> DodOpis<i>
constexpr int kTemplateActivities = 3;  // DodatkoweEdu<i> -> Edukacyjne<i>

// The school's register and rights: the template fields of pages 1 and 1b,
// under the same names there.
const char *const kSheetTemplate[] = {
    "ZMIENNA_SzkolaNiepublicznaProwadzonaPrzez_DATA_EDIT",
    "ZMIENNA_SzkolaNiepPodNr_DATA_EDIT",
    "ZMIENNA_UprawnieniaNadanePrzez1_DATA_EDIT",
    "ZMIENNA_UprawnieniaNadanePrzez2_DATA_EDIT",
    "ZMIENNA_DecyzjaNr_DATA_EDIT",
    "ZMIENNA_DecyzjaZDnia_DATA_EDIT",
    "ZMIENNA_NazwaSzkoly1_DATA_EDIT",
    "ZMIENNA_NazwaSzkoly2_DATA_EDIT",
    "ZMIENNA_NazwaSzkoly3_DATA_EDIT",
};

// Page 1 -> page 1b besides the template fields: the typed ones both pages have.
const Pair kOldSheet[] = {
    {"ZMIENNA_RokSzkolny1_DATA_EDIT", "ZMIENNA_RokSzkolny1_DATA_EDIT"},
    {"ZMIENNA_RokSzkolny2_DATA_EDIT", "ZMIENNA_RokSzkolny2_DATA_EDIT"},
    {"ZMIENNA_DoKlasyNaSemestr_DATA_EDIT", "ZMIENNA_DoKlasyNaSemestr_DATA_EDIT"},
    {"ZMIENNA_WZawodzie_DATA_EDIT", "ZMIENNA_WZawodzie_DATA_EDIT"},
    {"ZMIENNA_KsiegaUczenNr_DATA_EDIT", "ZMIENNA_KsiegaUczenNr_DATA_EDIT"},
    {"ZMIENNA_AdresZamieszkaniaUcznia_DATA_EDIT", "ZMIENNA_AdresZamieszkaniaUcznia_DATA_EDIT"},
    {"ZMIENNA_ImionaNazwiskaRodzicowIAdresy1_DATA_EDIT", "ZMIENNA_ImionaNazwiskaRodzicowIAdresy1_DATA_EDIT"},
    {"ZMIENNA_ImionaNazwiskaRodzicowIAdresy2_DATA_EDIT", "ZMIENNA_ImionaNazwiskaRodzicowIAdresy2_DATA_EDIT"},
    {"ZMIENNA_ImionaNazwiskaRodzicowIAdresy3_DATA_EDIT", "ZMIENNA_ImionaNazwiskaRodzicowIAdresy3_DATA_EDIT"},
    {"ZMIENNA_InformacjaOIndywidualnymProgramie1_DATA_EDIT", "ZMIENNA_InformacjaOIndywidualnymProgramie1_DATA_EDIT"},
    {"ZMIENNA_InformacjaOIndywidualnymProgramie2_DATA_EDIT", "ZMIENNA_InformacjaOIndywidualnymProgramie2_DATA_EDIT"},
    {"ZMIENNA_InformacjaOInnowacjach1_DATA_EDIT", "ZMIENNA_InformacjaOInnowacjach1_DATA_EDIT"},
    {"ZMIENNA_InformacjaOInnowacjach2_DATA_EDIT", "ZMIENNA_InformacjaOInnowacjach2_DATA_EDIT"},
    {"ZMIENNA_DokonanoSprostowaniaSwiadectwa_DATA_EDIT", "ZMIENNA_DokonanoSprostowaniaSwiadectwa_DATA_EDIT"},
    {"ZMIENNA_WydanoSwiadectwoUkonczeniaSzkoly_DATA_EDIT", "ZMIENNA_WydanoSwiadectwoUkonczeniaSzkoly_DATA_EDIT"},
    {"ZMIENNA_WydanoDuplikatSwiadectwa1_DATA_EDIT", "ZMIENNA_WydanoDuplikatSwiadectwa1_DATA_EDIT"},
    {"ZMIENNA_WydanoDuplikatSwiadectwa2_DATA_EDIT", "ZMIENNA_WydanoDuplikatSwiadectwa2_DATA_EDIT"},
    {"ZMIENNA_SporzadzonoOdpisArkuszaOcen_DATA_EDIT", "ZMIENNA_SporzadzonoOdpisArkuszaOcen_DATA_EDIT"},
    {"ZMIENNA_DataPrzyczynaOpuszczeniaSzkoly1_DATA_EDIT", "ZMIENNA_DataPrzyczynaOpuszczeniaSzkoly1_DATA_EDIT"},
    {"ZMIENNA_DataPrzyczynaOpuszczeniaSzkoly2_DATA_EDIT", "ZMIENNA_DataPrzyczynaOpuszczeniaSzkoly2_DATA_EDIT"},
    // The new blank names the lengthened stage differently.
    {"ZMIENNA_InformacjaOWydluzeniuEtapu1_DATA_EDIT", "ZMIENNA_InformacjaOPrzedluzeniuOkresuNauki1_DATA_EDIT"},
    {"ZMIENNA_InformacjaOWydluzeniuEtapu2_DATA_EDIT", "ZMIENNA_InformacjaOPrzedluzeniuOkresuNauki2_DATA_EDIT"},
};

// A named compulsory subject of a certificate, in the order of its page 2,
// which is also the order of the grade sheet's rows.
struct Subject
{
    const char *caption;
    const char *grade;
    bool language = false;  // caption followed by the language's name
};

const Subject kFirstSubjects[] = {
    {"język polski", "ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"},
    {"język ", "ZMIENNA_ObcyOcn_STR2_DATA_COMBOBOX", true},
    {"historia i wiedza o społeczeństwie", "ZMIENNA_HistoriaOcn_STR2_DATA_COMBOBOX"},
    {"matematyka", "ZMIENNA_MatematykaOcn_STR2_DATA_COMBOBOX"},
    {"fizyka i astronomia", "ZMIENNA_FizykaIOcn_STR2_DATA_COMBOBOX"},
    {"geografia z ochroną i kształtowaniem środowiska", "ZMIENNA_GeografiaOcn_STR2_DATA_COMBOBOX"},
    {"podstawy przedsiębiorczości", "ZMIENNA_PodstPrzedOcn_STR2_DATA_COMBOBOX"},
    {"technologia informacyjna", "ZMIENNA_TechInfOcn_STR2_DATA_COMBOBOX"},
    {"wychowanie fizyczne", "ZMIENNA_WfOcn_STR2_DATA_COMBOBOX"},
    {"przysposobienie obronne", "ZMIENNA_PoOcn_STR2_DATA_COMBOBOX"},
};

const Subject kASubjects[] = {
    {"język polski", "ZMIENNA_PolskiOcn_STR2_DATA_COMBOBOX"},
    {"język ", "ZMIENNA_ObcyOcn_STR2_DATA_COMBOBOX", true},
    {"historia", "ZMIENNA_HistoriaOcn_STR2_DATA_COMBOBOX"},
    {"wiedza o społeczeństwie", "ZMIENNA_WosOcn_STR2_DATA_COMBOBOX"},
    {"podstawy przedsiębiorczości", "ZMIENNA_PodstPrzedOcn_STR2_DATA_COMBOBOX"},
    {"geografia", "ZMIENNA_GeografiaOcn_STR2_DATA_COMBOBOX"},
    {"biologia", "ZMIENNA_BiologiaOcn_STR2_DATA_COMBOBOX"},
    {"chemia", "ZMIENNA_ChemiaOcn_STR2_DATA_COMBOBOX"},
    {"fizyka", "ZMIENNA_FizykaOcn_STR2_DATA_COMBOBOX"},
    {"matematyka", "ZMIENNA_MatematykaOcn_STR2_DATA_COMBOBOX"},
    {"informatyka", "ZMIENNA_InformatykaOcn_STR2_DATA_COMBOBOX"},
    {"wychowanie fizyczne", "ZMIENNA_WfOcn_STR2_DATA_COMBOBOX"},
    {"edukacja dla bezpieczeństwa", "ZMIENNA_EduBezpOcn_STR2_DATA_COMBOBOX"},
};

// The school's own subjects follow the named ones, on every certificate.
constexpr int kFurtherSubjects = 15;

// What one grade-sheet page receives and how its fields are named.
struct Target
{
    Edition edition;
    int columns;
    int firstRow, lastRow;  // the subject rows printed on this page
    bool header;  // school year, class, behaviour, religion
    int activities;  // rows of additional activities; 0: not on this page
    bool achievements;
    const char *year;  // stems of the header fields, before the column digit
    const char *behaviour;
    const char *religion;
    const char *gradeKind;  // "EDIT" on the old blank, "COMBOBOX" on the inserts
};

constexpr Target kResults{Edition::First, 4, 1, 24, true, 0, false, "RokSzkolny", "Zachowanie", "Religia", "EDIT"};
constexpr Target kSummary{Edition::First, 4, 25, 33, false, 3, true, "RokSzkolny", "Zachowanie", "Religia", "EDIT"};
constexpr Target kInsert{Edition::A, 1, 1, 32, true, 2, true, "Rok", "ZachowanieOcn", "ReligiaOcn", "COMBOBOX"};
constexpr Target kInsertTwo{Edition::A, 2, 1, 32, true, 2, true, "Rok", "ZachowanieOcn", "ReligiaOcn", "COMBOBOX"};

const Target *targetOf(DocId page)
{
    switch (page) {
    case DocId::ArkuszStr2:
    case DocId::ArkuszStr4: return &kResults;
    case DocId::ArkuszStr3:
    case DocId::ArkuszStr5: return &kSummary;
    case DocId::ArkuszStr2b:
    case DocId::ArkuszStr3b: return &kInsert;
    case DocId::ArkuszStr4b: return &kInsertTwo;
    default: return nullptr;
    }
}

// A numbered field: "ZMIENNA_" stem, the numbers in decimal one after the other, "_DATA_" kind.
QString name(const char *stem, std::initializer_list<int> numbers, const char *kind)
{
    QString out = QStringLiteral("ZMIENNA_") + QLatin1String(stem);
    for (int n : numbers)
        out += QString::number(n);
    return out + QStringLiteral("_DATA_") + QLatin1String(kind);
}

// One subject row as the certificate gives it: the caption to write and the
// certificate field holding the grade.
struct Row
{
    QString caption;
    QString grade;
};

QVector<Row> certificateRows(const Document &certificate)
{
    const bool first = certificate.type().edition == Edition::First;
    const Subject *begin = first ? std::begin(kFirstSubjects) : std::begin(kASubjects);
    const Subject *end = first ? std::end(kFirstSubjects) : std::end(kASubjects);
    QVector<Row> rows;
    for (const Subject *s = begin; s != end; ++s) {
        QString caption = QString::fromUtf8(s->caption);
        if (s->language)
            caption += certificate.text(QStringLiteral("ZMIENNA_JObcyOpis_STR2_DATA_EDIT"));
        rows.append({caption, QLatin1String(s->grade)});
    }
    for (int i = 1; i <= kFurtherSubjects; ++i)
        rows.append({certificate.text(QStringLiteral("ZMIENNA_DodOpis%1_STR2_DATA_EDIT").arg(i)),
            QStringLiteral("ZMIENNA_DodOcena%1_STR2_DATA_COMBOBOX").arg(i)});
    return rows;
}

}  // namespace

bool transfer::fillPromotionEnding(Document &certificate)
{
    const QString ending = QStringLiteral("ZMIENNA_PromocjiE_STR1_DATA_EDIT");
    if (!certificate.type().isCertificate() || !certificate.text(ending).trimmed().isEmpty())
        return false;
    const bool refused =
        certificate.text(QStringLiteral("ZMIENNA_TakNieOtrzymal_STR1_DATA_EDIT")).trimmed().compare(
            QLatin1String("nie"), Qt::CaseInsensitive) == 0;
    // setText refuses a field the blank has not.
    return certificate.setText(ending, refused ? QStringLiteral("i") : QStringLiteral("ę"));
}

void transfer::loadSchoolTemplate(Document &document, const SchoolTemplate &schoolTemplate)
{
    if (document.type().isCertificate()) {
        fillPromotionEnding(document);
        // setText refuses the fields this certificate does not have.
        for (const Pair &p : kCertificateTemplate)
            document.setText(QLatin1String(p.to), schoolTemplate.value(QLatin1String(p.from)));
        for (int i = 1; i <= kTemplateSubjects; ++i)
            document.setText(QStringLiteral("ZMIENNA_DodOpis%1_STR2_DATA_EDIT").arg(i),
                schoolTemplate.value(QStringLiteral("ZMIENNA_ObowiazkoweEdu%1_DATA_EDIT").arg(i)));
        for (int i = 1; i <= kTemplateActivities; ++i)
            document.setText(QStringLiteral("ZMIENNA_Edukacyjne%1_STR2_DATA_EDIT").arg(i),
                schoolTemplate.value(QStringLiteral("ZMIENNA_DodatkoweEdu%1_DATA_EDIT").arg(i)));
        return;
    }
    if (document.id() == DocId::ArkuszStr1 || document.id() == DocId::ArkuszStr1b) {
        for (const char *field : kSheetTemplate)
            document.setText(QLatin1String(field), schoolTemplate.value(QLatin1String(field)));
    }
}

void transfer::copyOldSheet(const Document &arkuszStr1, Document &arkuszStr1b)
{
    if (arkuszStr1.id() != DocId::ArkuszStr1 || arkuszStr1b.id() != DocId::ArkuszStr1b)
        return;
    for (const char *field : kSheetTemplate)
        arkuszStr1b.setText(QLatin1String(field), arkuszStr1.text(QLatin1String(field)));
    for (const Pair &p : kOldSheet)
        arkuszStr1b.setText(QLatin1String(p.to), arkuszStr1.text(QLatin1String(p.from)));
}

void transfer::vFunPrzepiszDoArkusza(
    const Document &certificate, Document &page, int pageNumber, int column, bool withNames)
{
    const DocumentType &source = certificate.type();
    const Target *target = targetOf(page.id());
    // The number must name the page passed: it cannot redirect the copy to another page.
    if (!source.isCertificate() || !target || source.edition != target->edition
        || pageNumber != pageNumberOf(page.id()))
        return;

    const QVector<Row> rows = certificateRows(certificate);
    const int lastRow = std::min(target->lastRow, int(rows.size()));

    if (withNames) {
        for (int r = target->firstRow; r <= lastRow; ++r)
            page.setText(name("EduOpis", {r}, "EDIT"), rows[r - 1].caption);
        for (int k = 1; k <= target->activities; ++k)
            page.setText(name("DodEduOpis", {k}, "EDIT"),
                certificate.text(QStringLiteral("ZMIENNA_Edukacyjne%1_STR2_DATA_EDIT").arg(k)));
    }

    if (column < 1 || column > target->columns)
        return;
    const int c = column;
    // Single-column inserts name a grade by its row alone.
    auto grade = [&](const char *stem, int r) {
        return target->columns == 1 ? name(stem, {r}, target->gradeKind) : name(stem, {r, c}, target->gradeKind);
    };

    if (target->header) {
        page.setText(name(target->year, {c}, "EDIT"),
            certificate.text(QStringLiteral("ZMIENNA_RokSzkolny1_STR1_DATA_EDIT")) + QStringLiteral(" / ")
                + certificate.text(QStringLiteral("ZMIENNA_RokSzkolny2_STR1_DATA_EDIT")));
        // A graduation certificate names no class: the column keeps its own.
        if (source.kind != CertificateKind::Graduation)
            page.setText(name("Klasa", {c}, "EDIT"), certificate.text(QStringLiteral("ZMIENNA_Klasa_STR1_DATA_EDIT")));
        page.setText(name(target->behaviour, {c}, target->gradeKind),
            certificate.text(QStringLiteral("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX")));
        page.setText(name(target->religion, {c}, target->gradeKind),
            certificate.text(QStringLiteral("ZMIENNA_ReligiaOcn_STR2_DATA_COMBOBOX")));
    }
    for (int r = target->firstRow; r <= lastRow; ++r)
        page.setText(grade("EduOcn", r), certificate.text(rows[r - 1].grade));
    for (int k = 1; k <= target->activities; ++k)
        page.setText(grade("DodEduOcn", k),
            certificate.text(QStringLiteral("ZMIENNA_EdukacyjneOcn%1_STR2_DATA_COMBOBOX").arg(k)));
    if (target->achievements) {
        QStringList lines;
        for (int i = 1; i <= 3; ++i) {
            const QString line = certificate.text(QStringLiteral("ZMIENNA_Szczegolne%1_STR2_DATA_EDIT").arg(i));
            if (!line.isEmpty())
                lines.append(line);
        }
        page.setMemoLines(name("Szczegolne", {c}, "MEMO"), lines);
    }
}

QString transfer::subjectName(const Document &certificate, const QString &gradeField, const SchoolTemplate *schoolTemplate)
{
    if (!certificate.type().isCertificate())
        return QString();
    // A name the certificate leaves empty is the one loading the template would put in.
    const auto named = [&](const QString &field, const QString &templateField) {
        QString name = certificate.text(field).trimmed();
        if (name.isEmpty() && schoolTemplate)
            name = schoolTemplate->value(templateField).trimmed();
        return name;
    };
    if (gradeField == QLatin1String("ZMIENNA_ZachowanieOcnBox_STR2_DATA_COMBOBOX"))
        return QStringLiteral("zachowanie");
    if (gradeField == QLatin1String("ZMIENNA_ReligiaOcn_STR2_DATA_COMBOBOX"))
        return QStringLiteral("religia/etyka");
    const bool first = certificate.type().edition == Edition::First;
    const Subject *begin = first ? std::begin(kFirstSubjects) : std::begin(kASubjects);
    const Subject *end = first ? std::end(kFirstSubjects) : std::end(kASubjects);
    for (const Subject *s = begin; s != end; ++s) {
        if (gradeField != QLatin1String(s->grade))
            continue;
        if (!s->language)
            return QString::fromUtf8(s->caption);
        const QString language = named(QStringLiteral("ZMIENNA_JObcyOpis_STR2_DATA_EDIT"),
                                       QStringLiteral("ZMIENNA_JObcy_DATA_EDIT"));
        return language.isEmpty() ? QStringLiteral("język obcy") : QString::fromUtf8(s->caption) + language;
    }
    static const QRegularExpression numbered(
        QStringLiteral("^ZMIENNA_(DodOcena|EdukacyjneOcn)([0-9]+)_STR2_DATA_COMBOBOX$"));
    const QRegularExpressionMatch m = numbered.match(gradeField);
    if (!m.hasMatch() || !certificate.isSaved(gradeField))
        return QString();
    const int n = m.captured(2).toInt();
    if (m.captured(1) == QLatin1String("DodOcena")) {
        const QString name = named(QStringLiteral("ZMIENNA_DodOpis%1_STR2_DATA_EDIT").arg(n),
                                   n <= kTemplateSubjects ? QStringLiteral("ZMIENNA_ObowiazkoweEdu%1_DATA_EDIT").arg(n)
                                                          : QString());
        return name.isEmpty() ? QStringLiteral("przedmiot %1").arg(n) : name;
    }
    const QString name = named(QStringLiteral("ZMIENNA_Edukacyjne%1_STR2_DATA_EDIT").arg(n),
                               n <= kTemplateActivities ? QStringLiteral("ZMIENNA_DodatkoweEdu%1_DATA_EDIT").arg(n)
                                                        : QString());
    return name.isEmpty() ? QStringLiteral("zajęcia dodatkowe %1").arg(n) : name;
}

std::optional<DocId> transfer::certificateForChoice(DocId page, int index)
{
    static const DocId first[]
        = {DocId::Klasa1, DocId::Klasa1wyr, DocId::Klasa2, DocId::Klasa2wyr, DocId::Koniec, DocId::Koniecwyr};
    static const DocId a[]
        = {DocId::Klasa1a, DocId::Klasa1awyr, DocId::Klasa2a, DocId::Klasa2awyr, DocId::Konieca, DocId::Koniecawyr};
    const Target *target = targetOf(page);
    if (!target || index < 0 || index >= 6)
        return std::nullopt;
    return target->edition == Edition::First ? first[index] : a[index];
}

QStringList transfer::printedSubjects(Edition edition)
{
    QStringList subjects;
    if (edition == Edition::None)
        return subjects;
    const bool first = edition == Edition::First;
    const Subject *begin = first ? std::begin(kFirstSubjects) : std::begin(kASubjects);
    const Subject *end = first ? std::end(kFirstSubjects) : std::end(kASubjects);
    for (const Subject *s = begin; s != end; ++s)
        subjects << (s->language ? QStringLiteral("język obcy") : QString::fromUtf8(s->caption));
    return subjects;
}

int transfer::pageNumberOf(DocId page)
{
    switch (page) {
    case DocId::ArkuszStr2:
    case DocId::ArkuszStr2b: return 2;
    case DocId::ArkuszStr3:
    case DocId::ArkuszStr3b: return 3;
    case DocId::ArkuszStr4:
    case DocId::ArkuszStr4b: return 4;
    case DocId::ArkuszStr5: return 5;
    default: return 0;
    }
}

int transfer::columnsOf(DocId page)
{
    const Target *target = targetOf(page);
    return target ? target->columns : 0;
}

std::optional<Edition> transfer::editionOf(DocId page)
{
    const Target *target = targetOf(page);
    return target ? std::optional<Edition>(target->edition) : std::nullopt;
}
