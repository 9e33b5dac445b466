#include "core/documents/layout.h"

#include <iterator>

// The twelve certificates share one pattern: two A4 portrait pages in page
// units (885 x 1314). Kind, edition and distinction decide which rows exist
// and which constant texts they carry.

namespace {

// Point sizes of the blank: body text, captions under lines, the grade
// table (denser, to fit 30-odd rows on page 2) and its free-text lines.
constexpr int kBody = 12;
constexpr int kCaption = 8;
constexpr int kTable = 11;
constexpr int kRemarks = 10;

// Edit boxes are 26 units tall so that the editor shows them 21 pixels high;
// rows of fields therefore lie at least 26 units apart.
constexpr int kFieldHeight = 26;
// A dotted line sits this far above its field's bottom, just under the text.
constexpr int kDotsLift = 3;
// A caption under a line has its bottom this far below the field's bottom.
constexpr int kUnderLine = 15;

constexpr int kComboLimit = 31;

// Height of a text box: the cell of the font plus a little room.
int labelHeight(int points)
{
    return (points * 16 + 5) / 10 + 4;
}

// One subject row of page 2: caption stem and text, grade stem, list.
struct Subject
{
    const char *stem;
    const char *caption;
    const char *grade;
    ItemList list;
    const char *secondLine = nullptr;  // caption continued on a second line
    bool language = false;             // caption followed by the language name
};

class CertificateWriter
{
public:
    explicit CertificateWriter(DocId id)
        : m_builder(id)
        , m_type(catalogue::type(id))
    {
    }

    DocumentLayout build() &&
    {
        page1();
        page2();
        return std::move(m_builder).build();
    }

private:
    bool graduation() const { return m_type.kind == CertificateKind::Graduation; }
    bool firstEdition() const { return m_type.edition == Edition::First; }
    bool distinction() const { return m_type.distinction; }

    QString suffix() const { return m_page == 1 ? QStringLiteral("_STR1") : QStringLiteral("_STR2"); }

    LayoutObject &styled(LayoutObject &o, int points, int align, bool bold = false)
    {
        o.font.size = points;
        o.font.bold = bold;
        o.align = align;
        return o;
    }

    // A constant text whose box ends at bottom; only left, right and bottom
    // place a text, the top merely gives the box its height.
    void label(const QString &stem, const QString &caption, int left, int right, int bottom, int points = kBody,
               int align = AlignLeft, bool bold = false)
    {
        labelBox(stem, caption, left, bottom - labelHeight(points), right, bottom, points, align, bold);
    }

    void labelBox(const QString &stem, const QString &caption, int left, int top, int right, int bottom, int points,
                  int align = AlignLeft, bool bold = false)
    {
        styled(m_builder.label(QStringLiteral("STALY_") + stem + suffix() + QStringLiteral("_DATA_LABEL"), caption,
                               left, top, right, bottom),
               points, align, bold);
    }

    void dots(const QString &stem, int left, int right, int fieldBottom)
    {
        const int bottom = fieldBottom - kDotsLift;
        m_builder.dots(stem + suffix() + QStringLiteral("_LINIA_Z_KROPEK"), left, bottom - 8, right, bottom);
    }

    // A typed or filled-in line, with the dotted line of the blank under it
    // unless it only completes a printed word (an ending).
    void edit(const QString &stem, int left, int right, int bottom, int maxLength, int points = kBody,
              int align = AlignLeft, bool dotted = true)
    {
        styled(m_builder.edit(QStringLiteral("ZMIENNA_") + stem + suffix() + QStringLiteral("_DATA_EDIT"), left,
                              bottom - kFieldHeight, right, bottom, maxLength),
               points, align);
        if (dotted)
            dots(stem, left, right, bottom);
    }

    void ending(const QString &stem, int left, int bottom)
    {
        edit(stem, left, left + 22, bottom, 1, kBody, AlignLeft, false);
    }

    void grade(const QString &stem, int bottom, ItemList list)
    {
        styled(m_builder.combo(QStringLiteral("ZMIENNA_") + stem + suffix() + QStringLiteral("_DATA_COMBOBOX"),
                               kGradeLeft, bottom - kFieldHeight, kGradeRight, bottom, list, kComboLimit),
               kTable, AlignLeft);
        dots(stem, kGradeLeft, kGradeRight, bottom);
    }

    void page1();
    void page2();
    void header();
    void student();
    void attendance(int bottom);
    void school(int &y);
    void promotion(int bottom);
    void issue();
    void subjects(int &y, int pitch);
    void remarks(const QString &stem, const QString &heading, int headingRight, int y);

    // Columns of the grade table on page 2.
    static constexpr int kCaptionLeft = 135;
    static constexpr int kCaptionRight = 480;
    // Typed subject names (55 characters) run up to just before the grades.
    static constexpr int kNameRight = 510;
    static constexpr int kGradeLeft = 514;
    static constexpr int kGradeRight = 772;
    // Left and right edge of the lines of text on page 1.
    static constexpr int kTextLeft = 100;
    static constexpr int kTextRight = 785;

    LayoutBuilder m_builder;
    const DocumentType &m_type;
    int m_page = 1;
};

void CertificateWriter::page1()
{
    m_page = 1;
    header();
    student();
    attendance(520);
    int y = 562;
    school(y);
    if (graduation()) {
        label(QStringLiteral("SwiadJestDok"),
              QStringLiteral("Świadectwo jest dokumentem potwierdzającym posiadanie wykształcenia zasadniczego "
                             "zawodowego."),
              kTextLeft, kTextRight, y + 20, kBody, AlignCenter);
    } else {
        promotion(y);
    }
    issue();
}

void CertificateWriter::header()
{
    m_builder.graphic(QStringLiteral("GRAFIKA: ORZELEK"), 396, 40, 489, 150);
    if (graduation()) {
        // About 30 x 40 mm; the seal is pressed over the photograph's corner.
        m_builder.graphic(QStringLiteral("GRAFIKA: RAMKA ZDJECIA"), 70, 50, 196, 227);
        m_builder.graphic(QStringLiteral("GRAFIKA: PIECZATKA ZDJECIA"), 150, 185, 240, 270);
    }
    label(QStringLiteral("RzeczpospolitaPolska"), QStringLiteral("Rzeczpospolita Polska"), 250, 635, 188, 14,
          AlignCenter, true);
    if (graduation()) {
        // Two lines beside the photograph, which takes the top left corner,
        // centred under the heading.
        label(QStringLiteral("SwiadectwoSzkolne1"), QStringLiteral("ŚWIADECTWO UKOŃCZENIA"), 240, 645, 262, 20,
              AlignCenter, true);
        label(QStringLiteral("SwiadectwoSzkolne2"), QStringLiteral("ZASADNICZEJ SZKOŁY ZAWODOWEJ"), 240, 645, 294, 16,
              AlignCenter, true);
    } else {
        labelBox(QStringLiteral("SwiadectwoSzkolne"), QStringLiteral("ŚWIADECTWO SZKOLNE"), 251, 246, 662, 287, 22,
                 AlignCenter, true);
    }
}

void CertificateWriter::student()
{
    edit(QStringLiteral("ImieNazwisko"), 208, 694, 423, 43, kBody, AlignCenter);
    labelBox(QStringLiteral("ImieNazwisko"), QStringLiteral("imię (imiona) i nazwisko"), 379, 421, 520, 438,
             kCaption, AlignCenter);

    const struct
    {
        const char *stem;
        const char *caption;
        int left, right, maxLength;
    } birth[] = {
        // Date and place take 40 characters each; the row spreads to let them.
        {"DataUrodzenia", "data urodzenia", 72, 372, 40},
        {"MiejsceUrodzenia", "miejsce urodzenia", 384, 684, 40},
        {"NrPesel", "numer PESEL", 696, 810, 11},
    };
    for (const auto &b : birth) {
        edit(QLatin1String(b.stem), b.left, b.right, 470, b.maxLength, kBody, AlignCenter);
        label(QLatin1String(b.stem), QString::fromUtf8(b.caption), b.left, b.right, 470 + kUnderLine, kCaption,
              AlignCenter);
    }
}

// "uczęszczał(a) w roku szkolnym 2009/2010 do klasy ..." on class I and II,
// "ukończył(a) [z wyróżnieniem] w roku szkolnym 2009/2010" on graduation.
void CertificateWriter::attendance(int bottom)
{
    if (graduation()) {
        label(QStringLiteral("Ukonczyl"), QStringLiteral("ukończył"), 130, 207, bottom, kBody, AlignRight);
        ending(QStringLiteral("UkonczylA"), 208, bottom);
    } else {
        label(QStringLiteral("Uczeszczal"), QStringLiteral("uczęszczał"), 130, 207, bottom, kBody, AlignRight);
        ending(QStringLiteral("UczeszczalA"), 208, bottom);
    }
    const bool longer = graduation() && distinction();
    const int yearLeft = longer ? 462 : 352;
    label(QStringLiteral("WRokuSzkolnym"),
          longer ? QStringLiteral("z wyróżnieniem w roku szkolnym") : QStringLiteral("w roku szkolnym"), 233,
          yearLeft - 4, bottom);
    edit(QStringLiteral("RokSzkolny1"), yearLeft, yearLeft + 40, bottom, 4, kBody, AlignCenter);
    label(QStringLiteral("RokSzkolnyKreska"), QStringLiteral("/"), yearLeft + 41, yearLeft + 47, bottom, kBody,
          AlignCenter);
    edit(QStringLiteral("RokSzkolny2"), yearLeft + 48, yearLeft + 88, bottom, 4, kBody, AlignCenter);
    if (!graduation()) {
        label(QStringLiteral("DoKlasy"), QStringLiteral("do klasy"), yearLeft + 96, yearLeft + 154, bottom);
        edit(QStringLiteral("Klasa"), yearLeft + 159, yearLeft + 279, bottom, 15, kBody, AlignCenter);
    }
}

// The school: name on two lines, number, patron, town and voivodeship, and on
// the first edition the length of the course. Leaves y on the next free row.
void CertificateWriter::school(int &y)
{
    constexpr int pitch = 35;
    edit(QStringLiteral("SzkolaZawodowa1"), kTextLeft, kTextRight, y, 72, kBody, AlignCenter);
    y += pitch;
    edit(QStringLiteral("SzkolaZawodowa2"), kTextLeft, kTextRight, y, 72, kBody, AlignCenter);
    label(QStringLiteral("NazwaSzkoly"), QStringLiteral("( nazwa zasadniczej szkoły zawodowej )"), kTextLeft,
          kTextRight, y + kUnderLine, kCaption, AlignCenter);
    y += pitch + 8;  // clear of the caption above
    label(QStringLiteral("NrSzkoly"), QStringLiteral("nr"), kTextLeft, kTextLeft + 16, y);
    edit(QStringLiteral("NrSzkoly"), kTextLeft + 20, kTextRight, y, 69);
    y += pitch;
    label(QStringLiteral("Im"), QStringLiteral("im."), kTextLeft, kTextLeft + 24, y);
    edit(QStringLiteral("ImieSzkoly1"), kTextLeft + 28, kTextRight, y, 69);
    y += pitch;
    edit(QStringLiteral("ImieSzkoly2"), kTextLeft, kTextRight, y, 72);
    y += pitch;
    // "w" and the optional "e" read as one word before the town.
    label(QStringLiteral("W"), QStringLiteral("w"), kTextLeft - 2, kTextLeft + 12, y, kBody, AlignRight);
    edit(QStringLiteral("SzkolaWE"), kTextLeft + 13, kTextLeft + 25, y, 1, kBody, AlignLeft, false);
    edit(QStringLiteral("SzkolaMiasto"), kTextLeft + 28, 380, y, 32);
    label(QStringLiteral("Woj"), QStringLiteral("woj."), 398, 432, y);
    edit(QStringLiteral("SzkolaWoj"), 436, 690, y, 32);
    y += pitch;
    if (firstEdition()) {
        label(QStringLiteral("O"), QStringLiteral("o"), kTextLeft, kTextLeft + 10, y);
        edit(QStringLiteral("OkresNauczania"), kTextLeft + 15, 420, y, 40, kBody, AlignCenter);
        label(QStringLiteral("OkresieNauczania"), QStringLiteral("okresie nauczania"), 425, 545, y);
        y += pitch;
    }
}

// "i [nie] otrzymał(a) promocj(ę) do klasy ...", or with distinction the
// fixed "i otrzymał(a) promocję z wyróżnieniem do klasy ...".
void CertificateWriter::promotion(int bottom)
{
    if (distinction()) {
        const bool aEdition = !firstEdition();
        label(aEdition ? QStringLiteral("IOtrzymal") : QStringLiteral("Otrzymal"), QStringLiteral("i otrzymał"),
              kTextLeft - 4, 165, bottom, kBody, AlignRight);
        ending(QStringLiteral("OtrzymalA"), 166, bottom);
        label(aEdition ? QStringLiteral("PromocjeZWyr") : QStringLiteral("Promocje"),
              QStringLiteral("promocję z wyróżnieniem do klasy"), 192, 424, bottom);
        edit(QStringLiteral("PromocjaKlasa"), 428, 720, bottom, 37, kBody, AlignCenter);
        return;
    }
    label(QStringLiteral("I"), QStringLiteral("i"), kTextLeft, kTextLeft + 7, bottom);
    edit(QStringLiteral("TakNieOtrzymal"), kTextLeft + 11, kTextLeft + 42, bottom, 3, kBody, AlignCenter);
    label(QStringLiteral("Otrzymal"), QStringLiteral("otrzymał"), kTextLeft + 45, 207, bottom, kBody, AlignRight);
    ending(QStringLiteral("OtrzymalA"), 208, bottom);
    label(QStringLiteral("Promocji"), QStringLiteral("promocj"), 230, 285, bottom, kBody, AlignRight);
    ending(QStringLiteral("PromocjiE"), 286, bottom);
    label(QStringLiteral("PromDoKlasy"), QStringLiteral("do klasy"), 312, 370, bottom);
    edit(QStringLiteral("PromocjaKlasa"), 375, 665, bottom, 37, kBody, AlignCenter);
}

// Place and date of issue, the seal, the director's signature, the number of
// the certificate and the code of the blank.
void CertificateWriter::issue()
{
    // The place and the day take values as long as their limits let in;
    // the row has room to the right for them.
    constexpr int dateRow = 905;
    constexpr int placeRight = 348;
    edit(QStringLiteral("Miejscowosc"), kTextLeft, placeRight, dateRow, 33, kBody, AlignCenter);
    label(QStringLiteral("Miejscowosc"), QStringLiteral("( miejscowość )"), kTextLeft, placeRight,
          dateRow + kUnderLine, kCaption, AlignCenter);
    label(QStringLiteral("Dnia"), QStringLiteral(", dnia"), placeRight + 1, placeRight + 40, dateRow);
    edit(QStringLiteral("MiejscowoscDnia"), placeRight + 44, placeRight + 226, dateRow, 23, kBody, AlignCenter);
    edit(QStringLiteral("MiejscowoscRok"), placeRight + 230, placeRight + 266, dateRow, 4, kBody, AlignCenter);
    label(QStringLiteral("R"), QStringLiteral("r."), placeRight + 269, placeRight + 286, dateRow);

    m_builder.graphic(QStringLiteral("GRAFIKA: PIECZATKA"), 110, 960, 260, 1090);
    dots(QStringLiteral("PodpisDyrektora"), 500, 800, 1043);
    label(QStringLiteral("PodpisDyrektora"), QStringLiteral("( pieczęć i podpis dyrektora )"), 500, 800,
          1043 + kUnderLine, kCaption, AlignCenter);

    label(QStringLiteral("NrNaSwiadectwie"), QStringLiteral("Nr"), kTextLeft, kTextLeft + 20, 1160);
    edit(QStringLiteral("NrNaSwiadectwie"), kTextLeft + 25, kTextLeft + 115, 1160, 11);
    label(QStringLiteral("MEN"), m_type.code, 60, 250, 1262, 9);
}

void CertificateWriter::page2()
{
    m_page = 2;
    // The "a" edition has three more subjects, so its table starts higher;
    // the first edition keeps the religion row where its blank prints it.
    const bool first = firstEdition();
    const int pitch = first ? 27 : 26;
    int y = first ? 217 : 185;

    label(QStringLiteral("WynikiKlasyfikacji"),
          graduation() ? QStringLiteral("WYNIKI KLASYFIKACJI KOŃCOWEJ") : QStringLiteral("WYNIKI KLASYFIKACJI ROCZNEJ"),
          150, 735, y - 112, 16, AlignCenter, true);
    label(QStringLiteral("Zachowanie"), QStringLiteral("zachowanie"), kCaptionLeft, kCaptionRight, y - 74 - 3, kTable);
    grade(QStringLiteral("ZachowanieOcnBox"), y - 74, ItemList::Behaviour);
    label(QStringLiteral("ObowiazkoweZajEdu"), QStringLiteral("Obowiązkowe zajęcia edukacyjne"), kTextLeft, 480, y - 36,
          kBody, AlignLeft, true);

    labelBox(QStringLiteral("Religia"), QStringLiteral("religia/etyka"), kCaptionLeft, y - 26, 224, y - 3, kTable);
    grade(QStringLiteral("ReligiaOcn"), y, ItemList::Religion);
    subjects(y, pitch);

    // Further compulsory subjects: the vocational ones, named by the school.
    for (int i = 1; i <= 15; ++i) {
        y += pitch;
        edit(QStringLiteral("DodOpis%1").arg(i), kCaptionLeft, kNameRight, y, 55, kTable);
        grade(QStringLiteral("DodOcena%1").arg(i), y, ItemList::Grade);
    }

    y += pitch + 6;
    label(QStringLiteral("DodatkoweZajEdu"), QStringLiteral("Dodatkowe zajęcia edukacyjne"), kTextLeft, 480, y - 3,
          kBody, AlignLeft, true);
    for (int i = 1; i <= 3; ++i) {
        y += pitch;
        edit(QStringLiteral("Edukacyjne%1").arg(i), kCaptionLeft, kNameRight, y, 55, kTable);
        grade(QStringLiteral("EdukacyjneOcn%1").arg(i), y, ItemList::Attendance);
    }

    // Each heading runs into the first of its three lines, which saves two
    // rows of the tight page.
    y += pitch + 6;
    remarks(QStringLiteral("Indywidualny"), QStringLiteral("Indywidualny program lub tok nauki"), 347, y);
    y += 3 * kFieldHeight + 8;
    remarks(QStringLiteral("Szczegolne"), QStringLiteral("Szczególne osiągnięcia"), 250, y);

    const char *const scale[] = {
        "Skala ocen:",
        "1) zachowanie: wzorowe, bardzo dobre, dobre, poprawne,",
        "nieodpowiednie, naganne;",
        "2) zajęcia edukacyjne, religia/etyka: celujący, bardzo dobry,",
        "dobry, dostateczny, dopuszczający, niedostateczny.",
    };
    constexpr int scalePitch = 13;
    for (int i = 0; i < 5; ++i) {
        const int bottom = 1222 + scalePitch * i;
        labelBox(QStringLiteral("SkalaOcen%1").arg(i + 1), QString::fromUtf8(scale[i]), 60, bottom - scalePitch, 480,
                 bottom, kCaption);
    }

    // Only the plain first-edition graduation blank names the teacher a guardian.
    const bool guardian = graduation() && first && !distinction();
    dots(QStringLiteral("Wychowawca"), 540, 800, 1243);
    label(QStringLiteral("Wychowawca"),
          guardian ? QStringLiteral("WYCHOWAWCA (OPIEKUN) KLASY") : QStringLiteral("WYCHOWAWCA KLASY"), 540, 800,
          1243 + kUnderLine, kCaption, AlignCenter);
}

// The named compulsory subjects of the edition, below religion.
void CertificateWriter::subjects(int &y, int pitch)
{
    // Mathematics may be waived on the "a" edition; physical education on all
    // blanks but the first-edition graduation with distinction.
    const ItemList wf = (graduation() && firstEdition() && distinction()) ? ItemList::Grade : ItemList::Exemption;
    const Subject first[] = {
        {"Polski", "język polski", "PolskiOcn", ItemList::Grade},
        {"JObcy", "język", "ObcyOcn", ItemList::Grade, nullptr, true},
        {"Historia", "historia i wiedza o społeczeństwie", "HistoriaOcn", ItemList::Grade},
        {"Matematyka", "matematyka", "MatematykaOcn", ItemList::Grade},
        {"FizykaI", "fizyka i astronomia", "FizykaIOcn", ItemList::Grade},
        {"Geografia", "geografia z ochroną i kształtowaniem", "GeografiaOcn", ItemList::Grade, "środowiska"},
        {"PodstPrzed", "podstawy przedsiębiorczości", "PodstPrzedOcn", ItemList::Grade},
        {"TechInf", "technologia informacyjna", "TechInfOcn", ItemList::Grade},
        {"Wf", "wychowanie fizyczne", "WfOcn", wf},
        {"Po", "przysposobienie obronne", "PoOcn", ItemList::Grade},
    };
    const Subject a[] = {
        {"Polski", "język polski", "PolskiOcn", ItemList::Grade},
        {"JObcy", "język", "ObcyOcn", ItemList::Grade, nullptr, true},
        {"Historia", "historia", "HistoriaOcn", ItemList::Grade},
        {"Wos", "wiedza o społeczeństwie", "WosOcn", ItemList::Grade},
        {"PodstPrzed", "podstawy przedsiębiorczości", "PodstPrzedOcn", ItemList::Grade},
        {"Geografia", "geografia", "GeografiaOcn", ItemList::Grade},
        {"Biologia", "biologia", "BiologiaOcn", ItemList::Grade},
        {"Chemia", "chemia", "ChemiaOcn", ItemList::Grade},
        {"Fizyka", "fizyka", "FizykaOcn", ItemList::Grade},
        {"Matematyka", "matematyka", "MatematykaOcn", ItemList::Exemption},
        {"Informatyka", "informatyka", "InformatykaOcn", ItemList::Grade},
        {"Wf", "wychowanie fizyczne", "WfOcn", wf},
        {"EduBezp", "edukacja dla bezpieczeństwa", "EduBezpOcn", ItemList::Grade},
    };
    const Subject *begin = firstEdition() ? std::begin(first) : std::begin(a);
    const Subject *end = firstEdition() ? std::end(first) : std::end(a);

    constexpr int secondLine = 18;  // line pitch of a caption in two lines
    for (const Subject *s = begin; s != end; ++s) {
        y += pitch;
        const QString caption = QString::fromUtf8(s->caption);
        const QString stem = QLatin1String(s->stem);
        if (s->language) {
            // "język" and the language's name read as one phrase on one baseline.
            label(stem, caption, kCaptionLeft, kCaptionLeft + 36, y, kTable);
            edit(QStringLiteral("JObcyOpis"), kCaptionLeft + 40, kCaptionRight, y, 36, kTable);
        } else if (s->secondLine) {
            labelBox(stem + u'1', caption, kCaptionLeft, y - 3 - secondLine, kCaptionRight, y - 3, kTable);
            y += secondLine;
            labelBox(stem + u'2', QString::fromUtf8(s->secondLine), kCaptionLeft, y - 3 - secondLine, kCaptionRight,
                     y - 3, kTable);
        } else {
            label(stem, caption, kCaptionLeft, kCaptionRight, y - 3, kTable);
        }
        grade(QLatin1String(s->grade), y, s->list);
    }
}

// A section of three free-text lines; the heading shares the first line.
void CertificateWriter::remarks(const QString &stem, const QString &heading, int headingRight, int y)
{
    label(stem, heading, kTextLeft, headingRight, y - 3, kTable, AlignLeft, true);
    for (int i = 1; i <= 3; ++i) {
        const int left = i == 1 ? headingRight + 7 : kTextLeft;
        edit(stem + QString::number(i), left, 830, y, 77, kRemarks);
        y += kFieldHeight;
    }
}

}  // namespace

DocumentLayout layoutdata::certificate(DocId id)
{
    return CertificateWriter(id).build();
}
