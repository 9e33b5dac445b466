#include "core/documents/layout.h"

// The eleven pages of the grade sheet. Every page is drawn into 885 x 1314 page
// units. Pages 2 to 5 are then stretched onto landscape A4, where a unit is
// about twice as wide as it is tall: their columns are narrow and their rows
// tall in units. The inserts 2b to 4b and page 6b go onto A3 portrait, the rest
// onto A4 portrait, both close to undistorted.

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

QString num(const char *stem, int a)
{
    return QLatin1String(stem) + QString::number(a);
}

QString num(const char *stem, int a, int b)
{
    return num(stem, a) + QString::number(b);
}

QString staly(const QString &stem)
{
    return QStringLiteral("STALY_") + stem + QStringLiteral("_DATA_LABEL");
}

QString zmienna(const QString &stem, const char *kind)
{
    return QStringLiteral("ZMIENNA_") + stem + QStringLiteral("_DATA_") + QLatin1String(kind);
}

// Cell height of a Times New Roman line on the 96-dpi page. The renderer draws
// a text from bottom - cell height - size / 4 down to its bottom, so that is
// the room a text needs above its bottom.
int cellHeight(int pt)
{
    return (pt * 460 + 299) / 300;
}

int textHeight(int pt)
{
    return cellHeight(pt) + pt / 4;
}

struct Style
{
    int pt = 11;
    int align = AlignLeft;
    bool bold = false;
    bool italic = false;
};

// Vertical extent of one text object.
struct Span
{
    int top;
    int bottom;
};

// Glyphs centred in the band top..bottom.
Span centred(int top, int bottom, int pt)
{
    const int t = top + (bottom - top - cellHeight(pt)) / 2;
    return {t, t + textHeight(pt)};
}

// A text standing on a line (a dotted line of the same bottom).
Span onLine(int bottom, int pt)
{
    return {bottom - textHeight(pt), bottom};
}

constexpr int kFrameLeft = 30, kFrameTop = 30, kFrameRight = 855, kFrameBottom = 1284;

class Sheet
{
public:
    explicit Sheet(DocId id, QSize editorPage = {715, 1062})
        : m_b(id, editorPage)
    {
        m_b.graphic(QStringLiteral("GRAFIKA: RAMKA"), kFrameLeft, kFrameTop, kFrameRight, kFrameBottom);
    }

    LayoutObject &label(const QString &name, const QString &caption, int left, int right, Span y, Style s)
    {
        use(s);
        return m_b.label(name, caption, left, y.top, right, y.bottom);
    }

    LayoutObject &edit(const QString &name, int left, int right, Span y, Style s, int maxLength = 0)
    {
        use(s);
        return m_b.edit(name, left, y.top, right, y.bottom, maxLength);
    }

    LayoutObject &combo(const QString &name, int left, int right, Span y, Style s, ItemList list, int maxLength)
    {
        use(s);
        return m_b.combo(name, left, y.top, right, y.bottom, list, maxLength);
    }

    // Lines of lineHeight each from top down; the print entries split the
    // rectangle evenly, one per line.
    LayoutObject &memo(const QString &name, int left, int top, int right, int lines, int lineHeight, Style s,
                       bool wraps)
    {
        use(s);
        return m_b.memo(name, left, top, right, top + lines * lineHeight, lines, wraps);
    }

    // The renderer puts its dots a little below the bottom, clear of the
    // descenders of a text with the same bottom.
    void dots(const QString &stem, int left, int right, int bottom)
    {
        m_b.dots(stem + QStringLiteral("_LINIA_Z_KROPEK"), left, bottom - 14, right, bottom);
    }

    // A text to be filled in on a dotted line.
    LayoutObject &lineEdit(const QString &stem, int left, int right, int bottom, Style s, int maxLength = 0)
    {
        dots(stem, left, right, bottom);
        return edit(zmienna(stem, "EDIT"), left, right, onLine(bottom, s.pt), s, maxLength);
    }

    // Grid cells are frame graphics: grade-sheet pages print frames through
    // names that contain "GRAFIKA: RAMKA".
    void frame(const QString &stem, int left, int top, int right, int bottom)
    {
        m_b.graphic(QStringLiteral("GRAFIKA: RAMKA ") + stem, left, top, right, bottom);
    }

    // Caption lines one under another, each centred in its own band, or, beside
    // a memo of the same pitch, on the baselines of the memo's lines.
    void captionLines(const QString &stem, const QStringList &lines, int left, int right, int top, int step,
                      Style s, bool onMemoLines = false)
    {
        for (int i = 0; i < lines.size(); ++i) {
            const int bandTop = top + i * step, bandBottom = bandTop + step;
            label(staly(lines.size() == 1 ? stem : stem + QString::number(i + 1)), lines[i], left, right,
                  onMemoLines ? onLine(bandBottom, s.pt) : centred(bandTop, bandBottom, s.pt), s);
        }
    }

    DocumentLayout build() && { return std::move(m_b).build(); }

private:
    void use(Style s)
    {
        m_b.font = LayoutFont{};
        m_b.font.size = s.pt;
        m_b.font.bold = s.bold;
        m_b.font.italic = s.italic;
        m_b.align = s.align;
    }

    LayoutBuilder m_b;
};

// ---------------------------------------------------------------------------
// One printed line of page 1, filled from the left: captions take the room
// their text needs at 11 points (Times New Roman, with a little to spare for
// the printer's rounding), fields the room given or the rest of the line.
class Run
{
public:
    static constexpr int kLeft = 50, kRight = 835, kGap = 4;

    Run(Sheet &s, int bottom)
        : m_s(s), m_bottom(bottom)
    {
    }

    Run &text(const char *stem, const QString &caption, int width)
    {
        m_s.label(staly(QLatin1String(stem)), caption, m_x, m_x + width, onLine(m_bottom, kBody.pt), kBody);
        m_x += width + kGap;
        return *this;
    }

    // A field on a dotted line; width 0: to the end of the line.
    Run &field(const QString &stem, int width = 0, Style style = kBody)
    {
        const int right = width ? m_x + width : kRight;
        m_s.lineEdit(stem, m_x, right, m_bottom, style);
        m_x = right + kGap;
        return *this;
    }

    // The ending "a" or "y" right after its caption, without a gap.
    Run &ending(const char *stem)
    {
        m_x -= kGap;
        m_s.edit(zmienna(QLatin1String(stem), "EDIT"), m_x, m_x + 12, onLine(m_bottom, kBody.pt), kBody);
        m_x += 12 + 2 * kGap;
        return *this;
    }

    Run &skip(int units)
    {
        m_x += units;
        return *this;
    }

    static constexpr Style kBody{11};

private:
    Sheet &m_s;
    int m_bottom;
    int m_x = kLeft;
};

// Pages 1 and 1b: school, student, admission and the notes of the register.
DocumentLayout firstPage(DocId id)
{
    const bool b = id == DocId::ArkuszStr1b;
    Sheet s(id);
    const Style centre{11, AlignCenter}, name{13, AlignCenter, true}, under{8, AlignCenter, false, true};
    const Style code{9}, title{20, AlignCenter, true}, box{11, AlignCenter};
    const int L = Run::kLeft, R = Run::kRight, step = 30;

    s.label(staly(QStringLiteral("KodDruku")), b ? QStringLiteral("MEN-I/45b/2") : QStringLiteral("MEN-I/45/2"), L,
            L + 150, onLine(62, code.pt), code);

    // School register and public-school rights, copied from the school template.
    int y = 96;
    Run(s, y)
        .text("EwidencjaSzkol", u8("Szkoła jest wpisana do ewidencji szkół niepublicznych prowadzonej przez"), 466)
        .field(QStringLiteral("SzkolaNiepublicznaProwadzonaPrzez"));
    Run(s, y += step).text("PodNr", QStringLiteral("pod nr"), 42).field(QStringLiteral("SzkolaNiepPodNr"), 240);
    Run(s, y += step)
        .text("UprawnieniaSzkolyPublicznej", u8("Uprawnienia szkoły publicznej"), 195)
        .text("NadanePrzez", QStringLiteral("nadane przez"), 83)
        .field(QStringLiteral("UprawnieniaNadanePrzez1"));
    Run(s, y += step).field(QStringLiteral("UprawnieniaNadanePrzez2"));
    Run(s, y += step)
        .text("DecyzjaNr", u8("decyzją nr"), 66)
        .field(QStringLiteral("DecyzjaNr"), 270)
        .skip(10)
        .text("ZDnia", QStringLiteral("z dnia"), 39)
        .field(QStringLiteral("DecyzjaZDnia"));

    y += 64;
    s.label(staly(QStringLiteral("ArkuszOcen")), QStringLiteral("ARKUSZ OCEN"), L, R, onLine(y, title.pt), title);

    // School name, three lines.
    y += 16;
    for (int i = 1; i <= 3; ++i)
        Run(s, y += step).field(num("NazwaSzkoly", i), 0, centre);
    s.label(staly(QStringLiteral("NazwaSzkoly")), u8("(nazwa szkoły)"), L, R, onLine(y + 20, under.pt), under);

    // The student.
    y += 58;
    Run(s, y).field(QStringLiteral("ImieNazwisko"), 0, name);
    s.label(staly(QStringLiteral("ImieNazwisko")), u8("imię (imiona) i nazwisko"), L, R, onLine(y + 20, under.pt),
            under);
    Run(s, y += 54)
        .text("Urodzon", QStringLiteral("Urodzon"), 55)
        .ending("UrodzonyA")
        .text("Dnia", QStringLiteral("dnia"), 28)
        .field(QStringLiteral("UrodzonyDnia"), 220, centre)
        .field(QStringLiteral("UrodzonyRok"), 66, centre)
        .text("Rok", QStringLiteral("r."), 10)
        .skip(8)
        .text("W", QStringLiteral("w"), 13)
        .field(QStringLiteral("UrodzonyMiasto"), 0, centre);

    // Eleven boxes of the personal number, one digit each.
    Run(s, y += 44).text("NumerPesel", QStringLiteral("numer PESEL"), 90);
    for (int i = 1; i <= 11; ++i) {
        const int left = L + 104 + (i - 1) * 26;
        s.frame(num("NrPesel", i), left, y - 25, left + 26, y + 5);
        s.edit(zmienna(num("NrPesel", i), "EDIT"), left + 2, left + 24, centred(y - 25, y + 5, box.pt), box);
    }

    // Admission and the register of students.
    Run(s, y += 46)
        .text("Przyjet", u8("Przyjęt"), 44)
        .ending("PrzyjetyA")
        .text("WRokuSzkolnym", QStringLiteral("w roku szkolnym"), 109)
        .field(QStringLiteral("RokSzkolny1"), 60, centre)
        .text("RokSzkolnySlash", QStringLiteral("/"), 6)
        .field(QStringLiteral("RokSzkolny2"), 60, centre)
        .skip(8)
        .text("DoKlasyNaSemestr", b ? QStringLiteral("do klasy") : QStringLiteral("do klasy / na semestr"), b ? 53 : 131)
        .field(QStringLiteral("DoKlasyNaSemestr"), 0, centre);
    Run(s, y += 34)
        .text("Wpisan", QStringLiteral("Wpisan"), 48)
        .ending("WpisanyA")
        .text("DoKsiegiUczniow", b ? u8("do księgi uczniów pod numerem") : u8("do księgi uczniów / słuchaczy pod numerem"),
              b ? 204 : 278)
        .field(QStringLiteral("KsiegaUczenNr"), 0, centre);
    Run(s, y += 34).text("WZawodzie", QStringLiteral("w zawodzie"), 75).field(QStringLiteral("WZawodzie"));
    if (!b)
        Run(s, y += 34).text("Specjalizacja", QStringLiteral("specjalizacja"), 80).field(QStringLiteral("Specjalizacja"));
    Run(s, y += 34)
        .text("AdresZamieszkania", b ? u8("Adres zamieszkania ucznia") : u8("Adres zamieszkania ucznia / słuchacza"),
              b ? 170 : 243)
        .field(QStringLiteral("AdresZamieszkaniaUcznia"));
    Run(s, y += 34).text("Rodzice", u8("Imiona i nazwiska rodziców (prawnych opiekunów) i ich adresy"), R - L);
    for (int i = 1; i <= 3; ++i)
        Run(s, y += step).field(num("ImionaNazwiskaRodzicowIAdresy", i));

    // Notes kept in the register: a caption, then one or two lines to fill in.
    struct Note
    {
        const char *stem;
        const char *label;
        const char *caption;
        int width;
        int lines;
    };
    const Note notes[] = {
        {"InformacjaOIndywidualnymProgramie", "IndywidualnyProgram",
         "Informacja o indywidualnym programie lub toku nauki", 345, 2},
        b ? Note{"InformacjaOPrzedluzeniuOkresuNauki", "PrzedluzenieOkresuNauki",
                 "Informacja o przedłużeniu okresu nauki", 249, 2}
          : Note{"InformacjaOWydluzeniuEtapu", "WydluzenieEtapu", "Informacja o wydłużeniu etapu edukacyjnego", 285, 2},
        {"InformacjaOInnowacjach", "Innowacje", "Informacja o innowacjach lub eksperymentach", 292, 2},
        b ? Note{"DokonanoSprostowaniaSwiadectwa", "Sprostowanie",
                 "Dokonano sprostowania świadectwa szkolnego promocyjnego", 390, 1}
          : Note{"DokonanoSprostowaniaSwiadectwa", "Sprostowanie",
                 "Dokonano sprostowania świadectwa szkolnego promocyjnego / indeksu", 450, 1},
        {"WydanoSwiadectwoUkonczeniaSzkoly", "WydanoSwiadectwo", "Wydano świadectwo ukończenia szkoły", 249, 1},
        {"WydanoDuplikatSwiadectwa", "WydanoDuplikat", "Wydano duplikat świadectwa", 184, 2},
        {"SporzadzonoOdpisArkuszaOcen", "OdpisArkusza", "Sporządzono odpis arkusza ocen", 204, 1},
        {"DataPrzyczynaOpuszczeniaSzkoly", "OpuszczenieSzkoly", "Data i przyczyna opuszczenia szkoły", 231, 2},
    };
    y += 8;
    for (const Note &n : notes) {
        Run first(s, y += 32);
        first.text(n.label, u8(n.caption), n.width);
        if (n.lines == 1) {
            first.field(QLatin1String(n.stem));
            continue;
        }
        first.field(num(n.stem, 1));
        Run(s, y += 28).field(num(n.stem, 2));
    }
    return std::move(s).build();
}

// ---------------------------------------------------------------------------
// Pages 2 to 5: four columns (years or semesters) of grades.

constexpr int kTableLeft = 40, kTableRight = 845;
constexpr int kNoRight = 72;          // column of the printed row numbers
constexpr int kSubjectRight = 333;    // subject names, captions of the lower part
constexpr int kColumnWidth = 128;
constexpr int kPad = 4;
constexpr int kRow = 38;              // a subject row: about 6 mm on paper
const QSize kLandscapeEditor{1123, 794};

int colLeft(int c)
{
    return kSubjectRight + (c - 1) * kColumnWidth;
}

int colRight(int c)
{
    return colLeft(c) + kColumnWidth;
}

// One table row of pages 2 to 5: printed number, a constant caption or a typed
// subject name, then one grade per column; rows that are not numbered use
// the number column for the name.
void gradeRow(Sheet &s, int top, int bottom, int printedNo, const QString &nameStem, const QString &caption,
              const QString &gradeStem, bool numbered)
{
    const Style no{10, AlignCenter}, subject{11}, grade{11, AlignCenter};
    int left = kTableLeft;
    if (numbered) {
        s.frame(num("Lp", printedNo), kTableLeft, top, kNoRight, bottom);
        s.label(staly(num("Lp", printedNo)), QString::number(printedNo), kTableLeft + 2, kNoRight - 2,
                centred(top, bottom, no.pt), no);
        left = kNoRight;
    }
    s.frame(nameStem, left, top, kSubjectRight, bottom);
    if (caption.isEmpty())
        s.edit(zmienna(nameStem, "EDIT"), left + kPad, kSubjectRight - kPad, centred(top, bottom, subject.pt), subject);
    else
        s.label(staly(nameStem), caption, left + kPad, kSubjectRight - kPad, centred(top, bottom, subject.pt), subject);
    for (int c = 1; c <= 4; ++c) {
        const QString stem = gradeStem + QString::number(c);
        s.frame(stem, colLeft(c), top, colRight(c), bottom);
        s.edit(zmienna(stem, "EDIT"), colLeft(c) + kPad, colRight(c) - kPad, centred(top, bottom, grade.pt), grade);
    }
}

// A row across the whole table holding one bold heading.
void headingRow(Sheet &s, const QString &name, const QString &stem, const QString &caption, int top, int bottom)
{
    s.frame(stem, kTableLeft, top, kTableRight, bottom);
    s.label(name, caption, kTableLeft + kPad, kTableRight - kPad, centred(top, bottom, 10), Style{10, AlignCenter, true});
}

// Pages 2 and 4: the heading of the columns, behaviour, religion, 24 subjects.
DocumentLayout resultsPage(DocId id)
{
    const bool everyColumnTyped = id == DocId::ArkuszStr4;
    Sheet s(id, kLandscapeEditor);
    const Style caption{10}, headCaption{9, AlignCenter}, entry{11, AlignCenter}, kind{10, AlignCenter};

    int y = 40;
    const struct
    {
        const char *stem;
        const char *caption;
    } heads[] = {
        {"RokSzkolny", "Rok szkolny"},
        {"Klasa", "Klasa / semestr (słownie)"},
        {"NrDziennika", "Nr kolejny w dzienniku lekcyjnym"},
    };
    for (const auto &h : heads) {
        const int bottom = y + 46;
        s.frame(QLatin1String(h.stem), kTableLeft, y, kSubjectRight, bottom);
        s.label(staly(QLatin1String(h.stem)), u8(h.caption), kTableLeft + kPad, kSubjectRight - kPad,
                centred(y, bottom, caption.pt), caption);
        for (int c = 1; c <= 4; ++c) {
            s.frame(num(h.stem, c), colLeft(c), y, colRight(c), bottom);
            s.edit(zmienna(num(h.stem, c), "EDIT"), colLeft(c) + kPad, colRight(c) - kPad,
                   centred(y, bottom, entry.pt), entry);
        }
        y = bottom;
    }

    // "Wyniki klasyfikacji" over each column; the kind of classification is
    // printed on page 2 except in its last column, and typed on page 4.
    int bottom = y + 64;
    s.frame(QStringLiteral("Lp"), kTableLeft, y, kNoRight, bottom);
    s.label(staly(QStringLiteral("Lp")), QStringLiteral("Lp."), kTableLeft + 2, kNoRight - 2,
            centred(y, bottom, headCaption.pt), headCaption);
    s.frame(QStringLiteral("ZajeciaEdukacyjne"), kNoRight, y, kSubjectRight, bottom);
    s.label(staly(QStringLiteral("ZajeciaEdukacyjne")), u8("Zajęcia edukacyjne"), kNoRight + kPad,
            kSubjectRight - kPad, centred(y, bottom, headCaption.pt), headCaption);
    for (int c = 1; c <= 4; ++c) {
        const int l = colLeft(c) + kPad, r = colRight(c) - kPad;
        s.frame(num("WynikiKlasyfikacji", c), colLeft(c), y, colRight(c), bottom);
        s.label(staly(num("WynikiKlasyfikacji", c)), QStringLiteral("Wyniki klasyfikacji"), l, r,
                centred(y + 4, y + 30, headCaption.pt), headCaption);
        if (everyColumnTyped || c == 4)
            s.lineEdit(num("WynKlasyfikacji", c), l + 4, r - 4, bottom - 10, kind);
        else
            s.label(staly(num("RocznejSemestralnej", c)), QStringLiteral("rocznej / semestralnej"), l, r,
                    centred(y + 30, bottom - 4, headCaption.pt), headCaption);
    }
    y = bottom;

    gradeRow(s, y, y + kRow, 1, QStringLiteral("Zachowanie"), QStringLiteral("Zachowanie"),
             QStringLiteral("Zachowanie"), true);
    y += kRow;
    gradeRow(s, y, y + kRow, 2, QStringLiteral("Religia"), QStringLiteral("Religia / etyka"),
             QStringLiteral("Religia"), true);
    y += kRow;
    headingRow(s, zmienna(QStringLiteral("ObowiazkoweZajEdu"), "LABEL"), QStringLiteral("ObowiazkoweZajEdu"),
               u8("Obowiązkowe zajęcia edukacyjne"), y, y + 34);
    y += 34;
    for (int r = 1; r <= 24; ++r, y += kRow)
        gradeRow(s, y, y + kRow, r + 2, num("EduOpis", r), QString(), num("EduOcn", r), true);
    return std::move(s).build();
}

// Pages 3 and 5: subjects 25 to 33, additional activities, achievements,
// absences, examinations and the resolution of the teachers' council.
DocumentLayout summaryPage(DocId id)
{
    const bool third = id == DocId::ArkuszStr3;
    Sheet s(id, kLandscapeEditor);
    // The hours missed take a point less than the grades: a column of the
    // table is too narrow for a sample such as "opuszczone nieusp. 4" at 11.
    const Style caption{9}, bold{10, AlignLeft, true}, centreCaption{9, AlignCenter}, hours{10, AlignCenter};
    const Style memoText{10};
    const int line = 28;

    int y = 40;
    for (int r = 25; r <= 33; ++r, y += kRow)
        gradeRow(s, y, y + kRow, r + 2, num("EduOpis", r), QString(), num("EduOcn", r), true);
    headingRow(s, staly(QStringLiteral("DodatkoweZajecia")), QStringLiteral("DodatkoweZajecia"),
               u8("Dodatkowe zajęcia edukacyjne"), y, y + 34);
    y += 34;
    for (int k = 1; k <= 3; ++k, y += kRow)
        gradeRow(s, y, y + kRow, 0, num("DodEduOpis", k), QString(), num("DodEduOcn", k), false);

    // A memo per column beside a caption block of the same line pitch.
    auto memoBlock = [&](const char *captionStem, const QStringList &captionLines, const char *memoStem,
                         const int lines[4], int cellLines) {
        const int bottom = y + cellLines * line + 8;
        s.frame(QLatin1String(captionStem), kTableLeft, y, kSubjectRight, bottom);
        s.captionLines(QLatin1String(captionStem), captionLines, kTableLeft + kPad, kSubjectRight - kPad, y + 4,
                       line, captionLines.size() == 1 ? bold : caption, true);
        for (int c = 1; c <= 4; ++c) {
            s.frame(num(memoStem, c), colLeft(c), y, colRight(c), bottom);
            s.memo(zmienna(num(memoStem, c), "MEMO"), colLeft(c) + kPad, y + 4, colRight(c) - kPad, lines[c - 1],
                   line, memoText, true);
        }
        y = bottom;
    };

    const int ten[4] = {10, 10, 10, 10};
    memoBlock("SzczegolneOsiagniecia", {u8("Szczególne osiągnięcia")}, "Szczegolne", ten, 10);

    // Hours missed: in total and unexcused.
    const int absTop = y, absMid = y + 36, absBottom = y + 80;
    s.frame(QStringLiteral("GodzinyOpuszczone"), kTableLeft, absTop, 200, absBottom);
    s.captionLines(QStringLiteral("GodzinyOpuszczone"), {QStringLiteral("Liczba godzin"), QStringLiteral("opuszczonych")},
                   kTableLeft + kPad, 200 - kPad, absTop + 16, 24, centreCaption);
    s.frame(QStringLiteral("Ogolem"), 200, absTop, kSubjectRight, absMid);
    s.label(staly(QStringLiteral("Ogolem")), u8("ogółem"), 200 + kPad, kSubjectRight - kPad,
            centred(absTop, absMid, caption.pt), centreCaption);
    s.frame(QStringLiteral("Nieusp"), 200, absMid, kSubjectRight, absBottom);
    s.captionLines(QStringLiteral("Nieusp"), {QStringLiteral("w tym nieuspra-"), QStringLiteral("wiedliwionych")},
                   200 + kPad, kSubjectRight - kPad, absMid + 4, 18, centreCaption);
    for (int c = 1; c <= 4; ++c) {
        s.frame(num("OpuszczoneOgolem", c), colLeft(c), absTop, colRight(c), absMid);
        s.edit(zmienna(num("OpuszczoneOgolem", c), "EDIT"), colLeft(c) + kPad, colRight(c) - kPad,
               centred(absTop, absMid, hours.pt), hours);
        s.frame(num("OpuszczoneNieusp", c), colLeft(c), absMid, colRight(c), absBottom);
        s.edit(zmienna(num("OpuszczoneNieusp", c), "EDIT"), colLeft(c) + kPad, colRight(c) - kPad,
               centred(absMid, absBottom, hours.pt), hours);
    }
    y = absBottom;

    const int seven[4] = {7, 7, 7, 7};
    memoBlock("InformacjeO",
              {QStringLiteral("Informacje o:"), QStringLiteral("1) egzaminach:"), QStringLiteral("a) poprawkowych"),
               QStringLiteral("b) klasyfikacyjnych"), u8("2) sprawdzianie wiadomości"), u8("i umiejętności"),
               u8("( zajęcia edukacyjne, ocena, data )")},
              "Egzaminy", seven, 7);
    // Column 1 of page 3 has one line less for the resolution.
    const int resolution[4] = {third ? 5 : 6, 6, 6, 6};
    memoBlock("DataUchwaly",
              {u8("Data uchwały rady pedagogicznej:"), u8("1) promowany (z wyróżnieniem)"),
               QStringLiteral("2) niepromowany"), u8("3) ukończył szkołę (z wyróżnieniem)"),
               u8("4) nie ukończył szkoły")},
              "Uchwala", resolution, 6);
    return std::move(s).build();
}

// ---------------------------------------------------------------------------
// Inserts 2b, 3b (one school year) and 4b (two), on A3 portrait.

DocumentLayout insertPage(DocId id, int columns)
{
    Sheet s(id);
    // The subject column leaves the results columns room for 40 characters.
    const int noRight = 75, subjectRight = 375, width = (kTableRight - subjectRight) / columns;
    const int row = 20, line = 15, pad = 5;
    const Style caption{8}, centreCaption{8, AlignCenter}, bold{9, AlignLeft, true}, headStyle{9, AlignCenter, true};
    const Style no{8, AlignCenter}, text{9}, entry{9, AlignCenter}, memoText{8};
    auto left = [&](int c) { return subjectRight + (c - 1) * width; };
    auto right = [&](int c) { return left(c) + width; };
    // Grades are named by row alone when the page has a single column.
    auto grade = [&](const char *stem, int r, int c) { return columns == 1 ? num(stem, r) : num(stem, r, c); };

    int y = 36;
    const struct
    {
        const char *label;
        const char *caption;
        const char *field;
    } heads[] = {
        {"RokSzkolny", "Rok szkolny", "Rok"},
        {"Klasa", "Klasa (słownie)", "Klasa"},
        {"NrDziennika", "Nr kolejny w dzienniku lekcyjnym", "NrDziennika"},
    };
    for (const auto &h : heads) {
        const int bottom = y + 24;
        s.frame(QLatin1String(h.label), kTableLeft, y, subjectRight, bottom);
        s.label(staly(QLatin1String(h.label)), u8(h.caption), kTableLeft + pad, subjectRight - pad,
                centred(y, bottom, caption.pt), caption);
        for (int c = 1; c <= columns; ++c) {
            s.frame(num(h.field, c), left(c), y, right(c), bottom);
            s.edit(zmienna(num(h.field, c), "EDIT"), left(c) + pad, right(c) - pad, centred(y, bottom, entry.pt),
                   entry, 40);
        }
        y = bottom;
    }

    int bottom = y + 40;
    s.frame(QStringLiteral("Lp"), kTableLeft, y, noRight, bottom);
    s.label(staly(QStringLiteral("Lp")), QStringLiteral("Lp."), kTableLeft + 2, noRight - 2,
            centred(y, bottom, caption.pt), centreCaption);
    s.frame(QStringLiteral("ZajeciaEdukacyjne"), noRight, y, subjectRight, bottom);
    s.label(staly(QStringLiteral("ZajeciaEdukacyjne")), u8("Zajęcia edukacyjne"), noRight + pad, subjectRight - pad,
            centred(y, bottom, caption.pt), centreCaption);
    s.frame(QStringLiteral("WynikiKlasyfikacjiRocznej"), left(1), y, right(1), bottom);
    s.label(staly(QStringLiteral("WynikiKlasyfikacjiRocznej")), QStringLiteral("Wyniki klasyfikacji rocznej"),
            left(1) + pad, right(1) - pad, centred(y, bottom, caption.pt), centreCaption);
    if (columns == 2) {
        // The second column names its kind of classification.
        s.frame(QStringLiteral("WynikiKlasyfikacji"), left(2), y, right(2), bottom);
        s.label(staly(QStringLiteral("WynikiKlasyfikacji")), QStringLiteral("Wyniki klasyfikacji"), left(2) + pad,
                right(2) - pad, centred(y + 3, y + 19, caption.pt), centreCaption);
        s.lineEdit(QStringLiteral("WynKlasyfikacji"), left(2) + 3 * pad, right(2) - 3 * pad, bottom - 6,
                   Style{8, AlignCenter}, 40);
    }
    y = bottom;

    auto tableRow = [&](int printedNo, const QString &nameStem, const QString &caption, int nameLimit,
                        auto gradeName, ItemList list) {
        const int bottom = y + row;
        int l = kTableLeft;
        if (printedNo > 0) {
            s.frame(num("Lp", printedNo), kTableLeft, y, noRight, bottom);
            s.label(staly(num("Lp", printedNo)), QString::number(printedNo), kTableLeft + 2, noRight - 2,
                    centred(y, bottom, no.pt), no);
            l = noRight;
        }
        s.frame(nameStem, l, y, subjectRight, bottom);
        if (caption.isEmpty())
            s.edit(zmienna(nameStem, "EDIT"), l + pad, subjectRight - pad, centred(y, bottom, text.pt), text, nameLimit);
        else
            s.label(staly(nameStem), caption, l + pad, subjectRight - pad, centred(y, bottom, text.pt), text);
        for (int c = 1; c <= columns; ++c) {
            const QString stem = gradeName(c);
            s.frame(stem, left(c), y, right(c), bottom);
            s.combo(zmienna(stem, "COMBOBOX"), left(c) + pad, right(c) - pad, centred(y, bottom, entry.pt), entry, list,
                    40);
        }
        y = bottom;
    };
    auto heading = [&](const char *stem, const char *caption) {
        s.frame(QLatin1String(stem), kTableLeft, y, kTableRight, y + row);
        s.label(staly(QLatin1String(stem)), u8(caption), kTableLeft + pad, kTableRight - pad,
                centred(y, y + row, headStyle.pt), headStyle);
        y += row;
    };

    tableRow(1, QStringLiteral("Zachowanie"), QStringLiteral("Zachowanie"), 0,
             [&](int c) { return num("ZachowanieOcn", c); }, ItemList::Behaviour);
    tableRow(2, QStringLiteral("Religia"), QStringLiteral("Religia / etyka"), 0,
             [&](int c) { return num("ReligiaOcn", c); }, ItemList::Religion);
    heading("ObowiazkoweZajecia", "Obowiązkowe zajęcia edukacyjne");
    for (int r = 1; r <= 32; ++r) {
        // The first two rows of each group of five, up to row 27, are shorter on the blank.
        const int limit = r <= 27 && (r - 1) % 5 < 2 ? 38 : 40;
        tableRow(r + 2, num("EduOpis", r), QString(), limit, [&](int c) { return grade("EduOcn", r, c); },
                 ItemList::Grade);
    }
    heading("DodatkoweZajecia", "Dodatkowe zajęcia edukacyjne");
    for (int k = 1; k <= 2; ++k)
        tableRow(0, num("DodEduOpis", k), QString(), 40, [&](int c) { return grade("DodEduOcn", k, c); },
                 ItemList::Grade);

    auto memoBlock = [&](const char *captionStem, const QStringList &captionLines, const char *memoStem, int lines) {
        const int bottom = y + lines * line + 6;
        s.frame(QLatin1String(captionStem), kTableLeft, y, subjectRight, bottom);
        s.captionLines(QLatin1String(captionStem), captionLines, kTableLeft + pad, subjectRight - pad, y + 3, line,
                       captionLines.size() == 1 ? bold : caption, true);
        for (int c = 1; c <= columns; ++c) {
            s.frame(num(memoStem, c), left(c), y, right(c), bottom);
            s.memo(zmienna(num(memoStem, c), "MEMO"), left(c) + pad, y + 3, right(c) - pad, lines, line, memoText,
                   false);
        }
        y = bottom;
    };

    memoBlock("SzczegolneOsiagniecia", {u8("Szczególne osiągnięcia")}, "Szczegolne", 3);

    const int absTop = y, absMid = y + row, absBottom = y + 2 * row;
    s.frame(QStringLiteral("GodzinyOpuszczone"), kTableLeft, absTop, 200, absBottom);
    s.captionLines(QStringLiteral("GodzinyOpuszczone"), {QStringLiteral("Liczba godzin opuszczonych")},
                   kTableLeft + pad, 200 - pad, absTop + row / 2, row, caption);
    s.frame(QStringLiteral("Ogolem"), 200, absTop, subjectRight, absMid);
    s.label(staly(QStringLiteral("Ogolem")), u8("ogółem"), 200 + pad, subjectRight - pad,
            centred(absTop, absMid, caption.pt), caption);
    s.frame(QStringLiteral("Nieusp"), 200, absMid, subjectRight, absBottom);
    s.label(staly(QStringLiteral("Nieusp")), QStringLiteral("w tym nieusprawiedliwionych"), 200 + pad,
            subjectRight - pad, centred(absMid, absBottom, caption.pt), caption);
    for (int c = 1; c <= columns; ++c) {
        s.frame(num("GodzOpuszczoneOgolem", c), left(c), absTop, right(c), absMid);
        s.edit(zmienna(num("GodzOpuszczoneOgolem", c), "EDIT"), left(c) + pad, right(c) - pad,
               centred(absTop, absMid, entry.pt), entry, 40);
        s.frame(num("OpuszczoneNieusp", c), left(c), absMid, right(c), absBottom);
        s.edit(zmienna(num("OpuszczoneNieusp", c), "EDIT"), left(c) + pad, right(c) - pad,
               centred(absMid, absBottom, entry.pt), entry, 40);
    }
    y = absBottom;

    memoBlock("InformacjaO",
              {QStringLiteral("Informacja o:"), QStringLiteral("1) egzaminach:"), QStringLiteral("a) poprawkowych"),
               QStringLiteral("b) klasyfikacyjnych"), u8("2) sprawdzianie wiadomości"), u8("i umiejętności"),
               u8("( zajęcia edukacyjne, ocena, data )")},
              "InfoOEgzaminach", 7);
    memoBlock("DataUchwaly",
              {u8("Data uchwały rady pedagogicznej:"), u8("1) promowany (z wyróżnieniem)"),
               QStringLiteral("2) niepromowany"), u8("3) ukończył szkołę (z wyróżnieniem)"),
               u8("4) nie ukończył szkoły")},
              "DataUchwaly", 5);
    memoBlock("EgzaminZawodowy",
              {u8("Informacja o zdanym egzaminie potwierdzającym"), u8("kwalifikacje w zawodzie ( nr świadectwa, nazwa"),
               u8("okręgowej komisji egzaminacyjnej, która wydała"),
               u8("świadectwo, nazwa i oznaczenie kwalifikacji )")},
              "InfoOEgazminach", 5);
    return std::move(s).build();
}

// ---------------------------------------------------------------------------
// Pages 6 and 6b: practical training, 22 rows of two-line cells.

DocumentLayout practicePage(DocId id)
{
    Sheet s(id);
    const Style caption{9, AlignCenter}, memoText{10};
    // Two memo lines of 22 in a row of 48, a little lower than centred.
    const int line = 22, rowHeight = 48, pad = 4;
    const struct
    {
        const char *stem;
        int right;
        QStringList caption;
    } cols[] = {
        {"RokSzkolny", 140, {QStringLiteral("Rok"), QStringLiteral("szkolny")}},
        {"KlasaSemestr", 230, {QStringLiteral("Klasa /"), QStringLiteral("semestr")}},
        {"NazwaIAdres", 530,
         {QStringLiteral("Nazwa i adres jednostki"), u8("organizacyjnej, w której prowadzone"),
          u8("są zajęcia lub praktyka")}},
        {"RodzajZajec", 665, {QStringLiteral("Rodzaj"), u8("zajęć")}},
        {"LiczbaGodzin", 745, {QStringLiteral("Liczba"), QStringLiteral("godzin")}},
        {"Ocena", kTableRight, {QStringLiteral("Ocena")}},
    };

    s.label(zmienna(QStringLiteral("ZajeciaPraktyczne"), "LABEL"), u8("ZAJĘCIA PRAKTYCZNE / PRAKTYKA ZAWODOWA"),
            kTableLeft, kTableRight, onLine(84, 13), Style{13, AlignCenter, true});

    const int headTop = 100, headBottom = 164;
    int l = kTableLeft;
    for (const auto &col : cols) {
        const QString stem = QStringLiteral("Naglowek") + QLatin1String(col.stem);
        s.frame(stem, l, headTop, col.right, headBottom);
        const int step = 18, top = headTop + (headBottom - headTop - int(col.caption.size()) * step) / 2;
        s.captionLines(stem, col.caption, l + 2, col.right - 2, top, step, caption);
        l = col.right;
    }
    int y = headBottom;
    for (int r = 1; r <= 22; ++r, y += rowHeight) {
        l = kTableLeft;
        for (const auto &col : cols) {
            const QString stem = num(col.stem, r);
            s.frame(stem, l, y, col.right, y + rowHeight);
            s.memo(zmienna(stem, "MEMO"), l + pad, y + 2, col.right - pad, 2, line, memoText, true);
            l = col.right;
        }
    }
    s.label(staly(QStringLiteral("NrStrony")),
            id == DocId::ArkuszStr6b ? QStringLiteral("str. 5") : QStringLiteral("str. 6"), kTableLeft, kTableRight,
            onLine(1268, 10), Style{10, AlignCenter});
    return std::move(s).build();
}

}  // namespace

DocumentLayout layoutdata::gradeSheet(DocId id)
{
    switch (id) {
    case DocId::ArkuszStr1:
    case DocId::ArkuszStr1b: return firstPage(id);
    case DocId::ArkuszStr2:
    case DocId::ArkuszStr4: return resultsPage(id);
    case DocId::ArkuszStr3:
    case DocId::ArkuszStr5: return summaryPage(id);
    case DocId::ArkuszStr2b:
    case DocId::ArkuszStr3b: return insertPage(id, 1);
    case DocId::ArkuszStr4b: return insertPage(id, 2);
    case DocId::ArkuszStr6:
    case DocId::ArkuszStr6b: return practicePage(id);
    default: return LayoutBuilder(id).build();
    }
}
