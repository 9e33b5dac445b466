#include "core/documents/catalogue.h"

namespace {

using enum DocId;

const QString kPortrait = QStringLiteral("pionowa");
const QString kLandscape = QStringLiteral("pozioma");
// The places of the shipped margin sets, one for each sheet the documents use.
constexpr int kA4PortraitMargins = 0;
constexpr int kA4LandscapeMargins = 2;
constexpr int kA3PortraitMargins = 3;

QString calib(const char *part)
{
    return QStringLiteral("kalibracja\\kalibracja_kordaliva_") + QLatin1String(part) + QStringLiteral(".set");
}

QStringList certificatePreviews(bool distinction)
{
    return {distinction ? QStringLiteral("grafika\\sw_str1_prw_wyr.bmp") : QStringLiteral("grafika\\sw_str1_prw.bmp"),
            QStringLiteral("grafika\\sw_str2_prw.bmp")};
}

DocumentType certificate(DocId id, const char *idName, const char *label, const char *caption, const char *code,
                         const char *tag, const char *part, CertificateKind kind, Edition edition, bool distinction)
{
    QStringList graphics{QStringLiteral("GRAFIKA: ORZELEK"), QStringLiteral("GRAFIKA: PIECZATKA")};
    if (kind == CertificateKind::Graduation)
        graphics << QStringLiteral("GRAFIKA: RAMKA ZDJECIA") << QStringLiteral("GRAFIKA: PIECZATKA ZDJECIA");
    return DocumentType{id,
                        QString::fromUtf8(idName),
                        QString::fromUtf8(label),
                        QString::fromUtf8(caption),
                        QString::fromUtf8(code),
                        2,
                        u'\t' + QString::fromUtf8(tag),
                        calib(part),
                        certificatePreviews(distinction),
                        graphics,
                        {2, kPortrait, QStringLiteral("A4"), kA4PortraitMargins},
                        Family::Certificate,
                        kind,
                        edition,
                        distinction};
}

DocumentType sheet(DocId id, const char *idName, const char *label, const char *caption, const char *code,
                   const char *tag, const char *part, bool landscape, const char *paper, int marginSet)
{
    const Family family = (id == ArkuszStr1 || id == ArkuszStr1b) ? Family::SheetFirst : Family::SheetOther;
    return DocumentType{id,
                        QString::fromUtf8(idName),
                        QString::fromUtf8(label),
                        QString::fromUtf8(caption),
                        QString::fromUtf8(code),
                        1,
                        u'\t' + QString::fromUtf8(tag),
                        calib(part),
                        {landscape ? QStringLiteral("grafika\\arkusz_pozioma_prw.bmp")
                                   : QStringLiteral("grafika\\arkusz_pionowa_prw.bmp")},
                        {QStringLiteral("GRAFIKA: RAMKA")},
                        {1, landscape ? kLandscape : kPortrait, QString::fromUtf8(paper), marginSet},
                        family,
                        CertificateKind::None,
                        Edition::None,
                        false};
}

std::array<DocumentType, kDocumentCount> build()
{
    using K = CertificateKind;
    using E = Edition;
    return {{
        certificate(Klasa1, "Klasa1", "MEN-I/17/2 klasa I", "MEN-I/17/2 Świadectwo ukończenia klasy I szkoły zawodowej",
                    "MEN-I/17/2", "<KLASA I SZKOLY ZAWODOWEJ>", "klasaI", K::ClassOne, E::First, false),
        certificate(Klasa1wyr, "Klasa1wyr", "MEN-I/17/2-w klasa I z wyr.",
                    "Świadectwo ukończenia klasy I szkoły zawodowej z wyróżnieniem", "MEN-I/17-w/2",
                    "<KLASA I Z WYR. SZKOLY ZAWODOWEJ>", "klasaI_wyr", K::ClassOne, E::First, true),
        certificate(Klasa2, "Klasa2", "MEN-I/17/2 klasa II", "Świadectwo ukończenia klasy II szkoły zawodowej",
                    "MEN-I/17/2", "<KLASA II SZKOLY ZAWODOWEJ>", "klasaII", K::ClassTwo, E::First, false),
        certificate(Klasa2wyr, "Klasa2wyr", "MEN-I/17/2-w klasa II z wyr.",
                    "Świadectwo ukończenia klasy II szkoły zawodowej z wyróżnieniem", "MEN-I/17-w/2",
                    "<KLASA II Z WYR. SZKOLY ZAWODOWEJ>", "klasaII_wyr", K::ClassTwo, E::First, true),
        certificate(Koniec, "Koniec", "MEN-I/18/2 koniec", "Świadectwo ukończenia szkoły zawodowej", "MEN-I/18/2",
                    "<KONIEC SZKOLY ZAWODOWEJ>", "koniec", K::Graduation, E::First, false),
        certificate(Koniecwyr, "Koniecwyr", "MEN-I/18/2-w koniec z wyr.",
                    "Świadectwo ukończenia szkoły zawodowej z wyróżnieniem", "MEN-I/18-w/2",
                    "<KONIEC Z WYR. SZKOLY ZAWODOWEJ>", "koniec_wyr", K::Graduation, E::First, true),
        DocumentType{Wywiadowka,
                     QStringLiteral("Wywiadowka"),
                     QStringLiteral("wywiadówka"),
                     QStringLiteral("Wykaz ocen"),
                     QString(),
                     1,
                     QStringLiteral("\t<WYWIADOWKA SZKOLA ZAWODOWA>"),
                     calib("wywiadowka"),
                     {QStringLiteral("grafika\\wywiadowka_prw.bmp")},
                     {},
                     {1, kPortrait, QStringLiteral("A4"), kA4PortraitMargins},
                     Family::ParentsList,
                     K::None,
                     E::None,
                     false},
        sheet(ArkuszStr1, "ArkuszStr1", "MEN-I/45/2 arkusz str 1", "Arkusz ocen", "MEN-I/45/2",
              "<ARKUSZ OCEN STR 1 SZKOLY ZAWODOWEJ>", "arkusz_str1", false, "A4", kA4PortraitMargins),
        sheet(ArkuszStr2, "ArkuszStr2", "MEN-I/45/2 arkusz str 2", "Arkusz - strona 2", "",
              "<ARKUSZ OCEN STR 2 SZKOLY ZAWODOWEJ>", "arkusz_str2", true, "A4", kA4LandscapeMargins),
        sheet(ArkuszStr3, "ArkuszStr3", "MEN-I/45/2 arkusz str 3", "Arkusz - strona 3", "",
              "<ARKUSZ OCEN STR 3 SZKOLY ZAWODOWEJ>", "arkusz_str3", true, "A4", kA4LandscapeMargins),
        sheet(ArkuszStr4, "ArkuszStr4", "MEN-I/45/2 arkusz str 4", "Arkusz - strona 4", "",
              "<ARKUSZ OCEN STR 4 SZKOLY ZAWODOWEJ>", "arkusz_str4", true, "A4", kA4LandscapeMargins),
        sheet(ArkuszStr5, "ArkuszStr5", "MEN-I/45/2 arkusz str 5", "Arkusz - strona 5", "",
              "<ARKUSZ OCEN STR 5 SZKOLY ZAWODOWEJ>", "arkusz_str5", true, "A4", kA4LandscapeMargins),
        sheet(ArkuszStr6, "ArkuszStr6", "MEN-I/45/2 arkusz str 6", "Arkusz - strona 6", "",
              "<ARKUSZ OCEN STR 6 SZKOLY ZAWODOWEJ>", "arkusz_str6", false, "A4", kA4PortraitMargins),
        certificate(Klasa1a, "Klasa1a", "MEN-I/17a/2 klasa I",
                    "MEN-I/17a/2 Świadectwo ukończenia klasy I szkoły zawodowej", "MEN-I/17a/2",
                    "<KLASA I SZKOLY ZAWODOWEJ MEN-I/17a/2>", "klasaIa", K::ClassOne, E::A, false),
        certificate(Klasa1awyr, "Klasa1awyr", "MEN-I/17a-w/2 klasa I z wyr.",
                    "MEN-I/17a/2 Świadectwo ukończenia klasy I szkoły zawodowej z wyróżnieniem", "MEN-I/17a-w/2",
                    "<KLASA I SZKOLY ZAWODOWEJ MEN-I/17a-w/2>", "klasaIa_wyr", K::ClassOne, E::A, true),
        certificate(Klasa2a, "Klasa2a", "MEN-I/17a/2 klasa II",
                    "MEN-I/17a/2 Świadectwo ukończenia klasy II szkoły zawodowej", "MEN-I/17a/2",
                    "<KLASA II SZKOLY ZAWODOWEJ MEN-I/17a/2>", "klasaIIa", K::ClassTwo, E::A, false),
        certificate(Klasa2awyr, "Klasa2awyr", "MEN-I/17a-w/2 klasa II z wyr.",
                    "MEN-I/17a/2 Świadectwo ukończenia klasy II szkoły zawodowej z wyróżnieniem", "MEN-I/17a-w/2",
                    "<KLASA II Z WYR. SZKOLY ZAWODOWEJ MEN-I/17a-w/2>", "klasaIIa_wyr", K::ClassTwo, E::A, true),
        certificate(Konieca, "Konieca", "MEN-I/18a/2 koniec", "MEN-I/18a/2 Świadectwo ukończenia szkoły zawodowej",
                    "MEN-I/18a/2", "<KONIEC SZKOLY ZAWODOWEJ MEN-I/18a/2>", "konieca", K::Graduation, E::A, false),
        certificate(Koniecawyr, "Koniecawyr", "MEN-I/18a-w/2 koniec z wyr.",
                    "MEN-I/18a-w/2 Świadectwo ukończenia szkoły zawodowej z wyróżnieniem", "MEN-I/18a-w/2",
                    "<KONIEC SZKOLY ZAWODOWEJ MEN-I/18a-w/2>", "konieca_wyr", K::Graduation, E::A, true),
        sheet(ArkuszStr1b, "ArkuszStr1b", "MEN-I/45b/2 arkusz str 1", "MEN-I/45b/2 Arkusz ocen", "MEN-I/45b/2",
              "<ARKUSZ OCEN STR 1 SZKOLY ZAWODOWEJ MEN-I/45b/2>", "arkusz_str1b", false, "A4", kA4PortraitMargins),
        sheet(ArkuszStr2b, "ArkuszStr2b", "MEN-I/45b/2 arkusz str 2", "MEN-I/45b/2 Arkusz - wkładka str 2", "",
              "<ARKUSZ OCEN STR 2b SZKOLY ZAWODOWEJ MEN-I/45b/2>", "arkusz_str2b-3b", false, "A3", kA3PortraitMargins),
        sheet(ArkuszStr3b, "ArkuszStr3b", "MEN-I/45b/2 arkusz str 3", "MEN-I/45b/2 Arkusz - wkładka str 3", "",
              "<ARKUSZ OCEN STR 3b SZKOLY ZAWODOWEJ MEN-I/45b/2>", "arkusz_str2b-3b", false, "A3", kA3PortraitMargins),
        sheet(ArkuszStr4b, "ArkuszStr4b", "MEN-I/45b/2 arkusz str 4", "MEN-I/45b/2 Arkusz - wkładka str 4", "",
              "<ARKUSZ OCEN STR 4b SZKOLY ZAWODOWEJ MEN-I/45b/2>", "arkusz_str4b", false, "A3", kA3PortraitMargins),
        sheet(ArkuszStr6b, "ArkuszStr6b", "MEN-I/45b/2 praktyka zaw.", "MEN-I/45b/2 Arkusz - strona 5", "",
              "<ARKUSZ OCEN STR 6b SZKOLY ZAWODOWEJ MEN-I/45b/2>", "arkusz_str6b", false, "A3", kA3PortraitMargins),
    }};
}

}  // namespace

QString DocumentType::closingTag() const
{
    QString tag = blockTag;
    return tag.replace(QStringLiteral("\t<"), QStringLiteral("\t</"));
}

namespace catalogue {

const std::array<DocumentType, kDocumentCount> &all()
{
    static const auto types = build();
    return types;
}

const DocumentType &type(DocId id)
{
    return all()[size_t(index(id))];
}

const DocumentType *byTreeLabel(const QString &label)
{
    for (const DocumentType &t : all())
        if (t.treeLabel == label)
            return &t;
    return nullptr;
}

const DocumentType *byName(const QString &idOrLabel)
{
    for (const DocumentType &t : all())
        if (t.idName == idOrLabel)
            return &t;
    return byTreeLabel(idOrLabel);
}

}  // namespace catalogue

namespace items {

const QStringList &list(ItemList which)
{
    static const QStringList none;
    static const QStringList behaviour{QStringLiteral("wzorowe"),  QStringLiteral("bardzo dobre"),
                                       QStringLiteral("dobre"),    QStringLiteral("poprawne"),
                                       QStringLiteral("nieodpowiednie"), QStringLiteral("naganne")};
    static const QStringList grade{QStringLiteral("celujący"),    QStringLiteral("bardzo dobry"),
                                   QStringLiteral("dobry"),       QStringLiteral("dostateczny"),
                                   QStringLiteral("dopuszczający"), QStringLiteral("niedostateczny")};
    static const QStringList religion = grade + QStringList{QStringLiteral("nie uczęszczała"),
                                                            QStringLiteral("nie uczestniczyła"),
                                                            QStringLiteral("nie uczęszczał"),
                                                            QStringLiteral("nie uczestniczył")};
    static const QStringList exemption = grade + QStringList{QStringLiteral("zwolniony"), QStringLiteral("zwolniona")};
    static const QStringList attendance =
        grade + QStringList{QStringLiteral("uczęszczała"),       QStringLiteral("nie uczęszczała"),
                            QStringLiteral("uczęszczał"),        QStringLiteral("nie uczęszczał"),
                            QStringLiteral("uczestniczyła"),     QStringLiteral("nie uczestniczyła"),
                            QStringLiteral("uczestniczył "),     QStringLiteral("nie uczestniczył")};
    static const QStringList semester{QStringLiteral("pierwszy"), QStringLiteral("drugi")};
    switch (which) {
    case ItemList::None: return none;
    case ItemList::Behaviour: return behaviour;
    case ItemList::Grade: return grade;
    case ItemList::Religion: return religion;
    case ItemList::Exemption: return exemption;
    case ItemList::Attendance: return attendance;
    case ItemList::Semester: return semester;
    }
    return none;
}

}  // namespace items
