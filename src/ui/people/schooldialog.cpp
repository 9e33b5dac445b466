/*
 * Edits the school's template data on two tabs laid out like the blanks they fill. While the tabs
 * are built, Row places captions and fields, and addField() enters each field in m_fields, whose
 * order is also the order of the Tab key. Each new showing loads the template into the fields and
 * remembers the text shown; saving writes back just the fields whose text differs from it. Every
 * change of text also works out anew whether the sheet's school name can be offered from the
 * certificate's fields.
 */
#include "ui/people/schooldialog.h"

#include "core/data/appenv.h"
#include "core/data/settings.h"
#include "core/documents/catalogue.h"
#include "core/documents/transfer.h"
#include "core/people/schooltemplate.h"
#include "ui/data/typingfilter.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

// A page of the blank at a scale that fits the dialog's width, with its
// picture behind the fields. Without the picture file the page stays plain.
class TemplatePage : public QWidget
{
public:
    // 885 x 1314 page units at 0.7: narrow enough for the tab, tall enough to scroll.
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 920;

    // Takes the picture's name and not the picture: loadPicture() finds the file through the
    // environment.
    TemplatePage(const QString &picture, QWidget *parent) : QWidget(parent), m_picture(picture)
    {
        // The size has to be fixed before loadPicture(), which scales the picture to size().
        setFixedSize(kWidth, kHeight);
    }

    // Tried at every showing until it succeeds: the picture may be installed later.
    void loadPicture(AppEnv &env)
    {
        if (!m_scaled.isNull())
            return;
        const QImage image(env.dataPath(m_picture));
        if (image.isNull())
            return;
        // The preview backgrounds carry a margin around the page.
        const QRect page(74, 74, 883, 1314);
        // The cut is limited to the image's own area, since QImage::copy() would fill whatever
        // lies outside with blank pixels. Scaling 883 x 1314 to 620 x 920 means factors of 0.702
        // and 0.700, so ignoring the aspect ratio does not visibly distort the page.
        m_scaled = QPixmap::fromImage(image.copy(page.intersected(image.rect()))
                                          .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        update();
    }

protected:
    // Paints just the background; the captions and fields are child widgets and draw themselves on
    // top of it.
    void paintEvent(QPaintEvent *) override
    {
        if (m_scaled.isNull())
            return;
        QPainter p(this);
        p.drawPixmap(0, 0, m_scaled);
    }

private:
    QString m_picture;
    QPixmap m_scaled;
};

namespace {

// Pixels on the page: lines run from 40 to 580, which leaves a margin of 40 on both sides of its
// 620.
constexpr int kLeft = 40;
constexpr int kRight = 580;
constexpr int kGap = 4;
constexpr int kEditHeight = 21;
// The least a field gets when the captions before it have used up the line, even if it then passes
// the right margin.
constexpr int kMinEditWidth = 40;
constexpr int kLabelPointSize = 8;

// What each field is for, in the words of the form it fills: the short label
// under or beside it and a fuller tooltip.
struct FieldHelp
{
    // The field's name without "ZMIENNA_" and "_DATA_EDIT". It must match the stem given to
    // Row::field() letter for letter, or the field gets neither label nor tooltip.
    const char *stem;
    const char *label;
    // Left empty where help() is to build the tooltip from the wording shared by numbered rows.
    const char *tip;
};

const FieldHelp kHelp[] = {
    {"RokSzkolny1", "rok szkolny – od", "Rok szkolny, pierwszy rok (np. 2025), drukowany przed „/”."},
    {"RokSzkolny2", "rok szkolny – do", "Rok szkolny, drugi rok (np. 2026), drukowany po „/”."},
    {"Klasa", "klasa", "Klasa po słowach „do klasy”, np. „pierwszej” (świadectwa klasy I i II)."},
    {"Kordaliva1", "Nazwa szkoły – wiersz 1",
     "Nazwa zasadniczej szkoły zawodowej na świadectwie, pierwszy wiersz, np. „Zasadnicza Szkoła Zawodowa”."},
    {"Kordaliva2", "Nazwa szkoły – wiersz 2",
     "Nazwa zasadniczej szkoły zawodowej na świadectwie, drugi wiersz (może zostać pusty)."},
    {"NrSzkoly", "Numer szkoły (nr)", "Numer szkoły, drukowany po „nr”, np. „2”."},
    {"KordalivaImienia1", "Patron (im.) – wiersz 1", "Patron szkoły, drukowany po „im.”, np. „Jana Kilińskiego”."},
    {"KordalivaImienia2", "Patron (im.) – wiersz 2", "Patron szkoły, drugi wiersz (może zostać pusty)."},
    {"SzkolaWE", "„e” do „we”",
     "Litera „e”, gdy przed nazwą miejscowości ma stać „we” (np. „we Wrocławiu”); zwykle puste."},
    {"SzkolaMiasto", "Miejscowość szkoły (po „w”)",
     "Miejscowość, w której jest szkoła, w miejscowniku, np. „Łodzi” („w Łodzi”)."},
    {"SzkolaWoj", "Województwo (woj.)", "Województwo szkoły, np. „łódzkie”."},
    {"OkresNauczania", "Okres nauczania",
     "Długość nauki, między „o” a „okresie nauczania”, np. „dwuletnim” (blankiety MEN-I/17/2 i MEN-I/18/2)."},
    {"PromocjaDoKlasy", "klasa, do której uczeń otrzymuje promocję",
     "Klasa po słowach „promocję do klasy”, np. „drugiej” (świadectwa klasy I i II)."},
    {"Miejscowosc", "(miejscowość)", "Miejscowość wystawienia świadectwa, np. „Łódź”."},
    {"MiejscowoscDnia", "Data wystawienia – dzień i miesiąc",
     "Dzień i miesiąc wystawienia świadectwa, po „dnia”, np. „26 czerwca”."},
    {"MiejscowoscRok", "rok", "Rok wystawienia świadectwa, przed „r.”, np. „2026”."},
    {"JObcy", "Język obcy (nazwa)",
     "Nazwa języka obcego, drukowana po słowie „język” w wynikach klasyfikacji, np. „angielski”."},
    {"ObowiazkoweEdu1", "przedmiot szkoły 1", ""},
    {"ObowiazkoweEdu2", "przedmiot szkoły 2", ""},
    {"ObowiazkoweEdu3", "przedmiot szkoły 3", ""},
    {"ObowiazkoweEdu4", "przedmiot szkoły 4", ""},
    {"ObowiazkoweEdu5", "przedmiot szkoły 5", ""},
    {"ObowiazkoweEdu6", "przedmiot szkoły 6", ""},
    {"DodatkoweEdu1", "zajęcia dodatkowe 1", ""},
    {"DodatkoweEdu2", "zajęcia dodatkowe 2", ""},
    {"DodatkoweEdu3", "zajęcia dodatkowe 3", ""},
    {"SzkolaNiepublicznaProwadzonaPrzez", "kto prowadzi ewidencję",
     "Tylko szkoła niepubliczna: organ prowadzący ewidencję, do której szkołę wpisano, np. „Prezydenta Miasta "
     "Łodzi”. Szkoła publiczna zostawia puste."},
    {"SzkolaNiepPodNr", "numer w ewidencji", "Tylko szkoła niepubliczna: numer wpisu do ewidencji, po „pod nr”."},
    {"UprawnieniaNadanePrzez1", "kto nadał uprawnienia – wiersz 1",
     "Tylko szkoła niepubliczna: organ, który nadał szkole uprawnienia szkoły publicznej, po „nadane przez”."},
    {"UprawnieniaNadanePrzez2", "kto nadał uprawnienia – wiersz 2",
     "Organ, który nadał szkole uprawnienia szkoły publicznej, drugi wiersz (może zostać pusty)."},
    {"DecyzjaNr", "numer decyzji", "Numer decyzji nadającej uprawnienia szkoły publicznej, po „decyzją nr”."},
    {"DecyzjaZDnia", "data decyzji", "Data tej decyzji, po „z dnia”."},
    {"NazwaSzkoly1", "Nazwa szkoły – wiersz 1", ""},
    {"NazwaSzkoly2", "Nazwa szkoły – wiersz 2", ""},
    {"NazwaSzkoly3", "Nazwa szkoły – wiersz 3", ""},
};

struct Help
{
    QString label;
    QString tip;
};

// Finds the stem by exact match and returns empty texts for an unknown one. An empty tooltip is
// completed by prefix: "ObowiazkoweEdu3" gets the wording for "ObowiazkoweEdu" with "3" in place
// of %1.
Help help(const QString &stem)
{
    // The numbered rows share one wording.
    const struct
    {
        const char *prefix;
        const char *tip;
    } rows[] = {
        {"ObowiazkoweEdu", "Obowiązkowy przedmiot szkoły (np. zawodowy), wpisywany na świadectwie pod przedmiotami "
                           "z blankietu, wiersz %1."},
        {"DodatkoweEdu", "Nazwa dodatkowych zajęć edukacyjnych na świadectwie, wiersz %1, np. „chór”."},
        {"NazwaSzkoly", "Nazwa szkoły na pierwszej stronie arkusza ocen, wiersz %1."},
    };
    for (const FieldHelp &h : kHelp) {
        if (stem != QLatin1String(h.stem))
            continue;
        Help result{QString::fromUtf8(h.label), QString::fromUtf8(h.tip)};
        for (const auto &r : rows) {
            // Just the last character becomes the row number, so this wording works for rows 1 to
            // 9.
            if (result.tip.isEmpty() && stem.startsWith(QLatin1String(r.prefix)))
                result.tip = QString::fromUtf8(r.tip).arg(stem.back());
        }
        return result;
    }
    return {};
}

QFont labelFont(const QWidget *page)
{
    QFont f = page->font();
    f.setPointSize(kLabelPointSize);
    return f;
}

// A point size of 0 keeps the page's own font. The label is sized to its text here, and centred()
// relies on the height that gives.
QLabel *caption(QWidget *page, const QString &text, int left, int top, int pointSize = 0, bool bold = false)
{
    auto *label = new QLabel(text, page);
    if (pointSize > 0 || bold) {
        QFont f = label->font();
        if (pointSize > 0)
            f.setPointSize(pointSize);
        f.setBold(bold);
        label->setFont(f);
    }
    label->adjustSize();
    label->move(left, top);
    return label;
}

// Stretches the label over the whole range and centres the text within it; the top and the height
// stay as caption() left them.
void centred(QLabel *label, int left, int right)
{
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setGeometry(left, label->y(), right - left, label->height());
}

// One line of the page filled from the left: captions take the room their
// text needs, fields the width given or the rest of the line. Every field
// gets its label, small under it like the blank's own "(miejscowość)", or
// beside it on the numbered rows of a list.
class Row
{
public:
    using AddField = std::function<QLineEdit *(const QString &, const QRect &)>;
    // Below puts the label under the field, so lines need a wide pitch; Left puts it in front,
    // which lets list rows stand closer together.
    enum class Label { Below, Left };

    Row(QWidget *page, const AddField &add, int top, int left = kLeft, Label place = Label::Below)
        : m_page(page), m_add(add), m_top(top), m_x(left), m_place(place)
    {
    }

    // Takes the width the text needs and moves m_x past it, so the calls in a chain lay out the
    // line from left to right.
    Row &text(const QString &caption)
    {
        auto *label = new QLabel(caption, m_page);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const int width = label->sizeHint().width();
        label->setGeometry(m_x, m_top, width, kEditHeight);
        m_x += width + kGap;
        return *this;
    }

    // A width of 0 means the rest of the line up to kRight, so such a field belongs at the end of
    // the chain. The label and the tooltip come from help() by the stem.
    Row &field(const QString &stem, int width = 0, Qt::Alignment align = Qt::AlignLeft)
    {
        const Help h = help(stem);
        auto *label = new QLabel(h.label, m_page);
        label->setFont(labelFont(m_page));
        label->setToolTip(h.tip);
        const int textWidth = label->sizeHint().width();

        if (m_place == Label::Left) {
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setGeometry(m_x, m_top, textWidth, kEditHeight);
            // Moved on before the rest of the line is worked out, because a label in front takes
            // its room from the field.
            m_x += textWidth + kGap;
        }
        const int rest = qMax(kMinEditWidth, kRight - m_x);
        const int w = width > 0 ? width : rest;
        // A narrow field stands in the middle of the room its label takes.
        const int slot = m_place == Label::Below && width > 0 ? qMax(w, textWidth) : w;
        // A field 40 wide whose label needs 90 gets a slot of 90 and starts 25 pixels into it.
        // When the field is the wider one, the slot equals its width and the shift is 0.
        const QRect geometry(m_x + (slot - w) / 2, m_top, w, kEditHeight);
        // "RokSzkolny1" becomes "ZMIENNA_RokSzkolny1_DATA_EDIT", the name under which the template
        // knows the field; its limit and its value are both looked up by it.
        m_last = m_add(QStringLiteral("ZMIENNA_") + stem + QStringLiteral("_DATA_EDIT"), geometry);
        m_last->setAlignment(align | Qt::AlignVCenter);
        m_last->setToolTip(h.tip);
        label->setBuddy(m_last);

        if (m_place == Label::Below) {
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            // A field from 540 to the margin is 40 wide with its middle at 559. A label of 120
            // would start at 499 and run past 580, so it starts at 460 instead.
            const int labelWidth = qMax(w, textWidth);
            // A label wider than the rest of the line reaches back under the caption before it.
            const int left = qMin(geometry.center().x() - labelWidth / 2, kRight - labelWidth);
            label->setGeometry(left, m_top + kEditHeight + 1, labelWidth, label->sizeHint().height());
        }
        // Moves on by the slot and not by the field's width, so that the next piece does not stand
        // over the label's room.
        m_x += slot + kGap;
        return *this;
    }

    QLineEdit *last() const { return m_last; }

private:
    QWidget *m_page;
    AddField m_add;
    int m_top;
    int m_x;
    Label m_place;
    QLineEdit *m_last = nullptr;
};

}  // namespace

TFDaneSzkoly::TFDaneSzkoly(AppEnv &env, Settings &settings, SchoolTemplate &schoolTemplate, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_env(env), m_settings(settings), m_template(schoolTemplate)
{
    setObjectName(QStringLiteral("TFDaneSzkoly"));
    setWindowTitle(QStringLiteral("Szablon danych"));
    setModal(true);
    setFixedSize(672, 677);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    m_tabs->setGeometry(8, 8, 656, 628);

    const struct
    {
        QString caption;
        QString picture;
        void (TFDaneSzkoly::*build)(TemplatePage *);
    } tabs[] = {
        {QStringLiteral("Szablon danych szkoły"), catalogue::type(DocId::Klasa1).backgrounds.value(0),
         &TFDaneSzkoly::buildCertificatePage},
        {QStringLiteral("Szablon strony głównej arkusza ocen"), catalogue::type(DocId::ArkuszStr1).backgrounds.value(0),
         &TFDaneSzkoly::buildSheetPage},
    };
    // The certificate's page is built first, so its fields come first in m_fields; Tab and the
    // first focus after opening follow that order. The scroll area takes over the page with
    // setWidget().
    for (const auto &tab : tabs) {
        auto *holder = new QWidget;
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(holder);
        scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(scroll);
        auto *page = new TemplatePage(tab.picture, scroll);
        (this->*tab.build)(page);
        scroll->setWidget(page);
        // Page and tab are added in step, so an index in m_pages is also the tab's index; pageOf()
        // depends on this.
        m_pages.push_back(page);
        m_tabs->addTab(holder, tab.caption);
    }

    m_ok = new QPushButton(QStringLiteral("Zapisz"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setGeometry(506, 644, 75, 25);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TFDaneSzkoly::OKButtonClick);

    m_cancel = new QPushButton(QStringLiteral("Anuluj"), this);
    m_cancel->setObjectName(QStringLiteral("AnulujButton"));
    m_cancel->setGeometry(589, 644, 75, 25);
    connect(m_cancel, &QPushButton::clicked, this, &TFDaneSzkoly::AnulujButtonClick);

    // Enter saves from any field; Tab and Space never reach the buttons (see focusNextPrevChild).
    m_ok->setFocusPolicy(Qt::NoFocus);
    m_cancel->setFocusPolicy(Qt::NoFocus);

    // Connected after both pages exist, when m_fields is complete. Every field is watched because
    // the offer depends on fields of both tabs.
    for (const FieldEdit &f : m_fields)
        connect(f.edit, &QLineEdit::textChanged, this, &TFDaneSzkoly::updateNameOffer);
    // Needed once by hand: putting an empty text into an empty field emits no textChanged, so with
    // an empty template nothing else would set the button's first state.
    updateNameOffer();
}

QLineEdit *TFDaneSzkoly::addField(QWidget *page, const QString &name, const QRect &geometry)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    int limit = 0;
    // The template's own list gives the limit for typing; a name missing there leaves it at 0.
    for (const SchoolTemplate::Field &f : SchoolTemplate::fields()) {
        if (f.name == name)
            limit = f.limit;
    }
    limitTyping(edit, limit);
    // The order of these entries is the Tab order. The last member is the text shown at opening,
    // which FormShow() fills in; the page owns the edit.
    m_fields.push_back({name, edit, QString()});
    return edit;
}

void TFDaneSzkoly::buildCertificatePage(TemplatePage *page)
{
    const Row::AddField add = [this, page](const QString &name, const QRect &r) { return addField(page, name, r); };
    constexpr int pitch = 40;  // a field, its label under it and a gap
    int y = 40;

    Row(page, add, y)
        .text(QStringLiteral("uczęszczała/uczęszczał w roku szkolnym"))
        .field(QStringLiteral("RokSzkolny1"), 40, Qt::AlignHCenter)
        .text(QStringLiteral("/"))
        .field(QStringLiteral("RokSzkolny2"), 40, Qt::AlignHCenter)
        .text(QStringLiteral("do klasy"))
        .field(QStringLiteral("Klasa"), 0, Qt::AlignHCenter);
    // The step is added inside the call, before the line is laid out: the first line stands at 40,
    // this one at 80, the next at 120.
    Row(page, add, y += pitch).field(QStringLiteral("Kordaliva1"), 0, Qt::AlignHCenter);
    Row(page, add, y += pitch).field(QStringLiteral("Kordaliva2"), 0, Qt::AlignHCenter);
    Row(page, add, y += pitch).text(QStringLiteral("nr")).field(QStringLiteral("NrSzkoly"));
    Row(page, add, y += pitch).text(QStringLiteral("im.")).field(QStringLiteral("KordalivaImienia1"));
    Row(page, add, y += pitch).field(QStringLiteral("KordalivaImienia2"));
    Row(page, add, y += pitch)
        .text(QStringLiteral("w"))
        .field(QStringLiteral("SzkolaWE"), 22)
        .field(QStringLiteral("SzkolaMiasto"), 180)
        .text(QStringLiteral("woj."))
        .field(QStringLiteral("SzkolaWoj"));
    Row(page, add, y += pitch)
        .text(QStringLiteral("o"))
        .field(QStringLiteral("OkresNauczania"), 220, Qt::AlignHCenter)
        .text(QStringLiteral("okresie nauczania"));
    Row(page, add, y += pitch)
        .text(QStringLiteral("otrzymała/otrzymał promocję do klasy"))
        .field(QStringLiteral("PromocjaDoKlasy"), 0, Qt::AlignHCenter);
    Row(page, add, y += pitch)
        .field(QStringLiteral("Miejscowosc"), 200, Qt::AlignHCenter)
        .text(QStringLiteral("dnia"))
        .field(QStringLiteral("MiejscowoscDnia"), 150, Qt::AlignHCenter)
        .field(QStringLiteral("MiejscowoscRok"), 40, Qt::AlignHCenter)
        .text(QStringLiteral("r"));
    Row(page, add, y += pitch).text(QStringLiteral("język")).field(QStringLiteral("JObcy"), 260);

    // The school's own subjects, under the headings the certificate's second
    // page uses, after the subjects the blank prints itself.
    constexpr int listLeft = kLeft + 20, listWidth = 360, listPitch = 26;
    // The last line above stands at 440, so this heading comes at 484 and the note on printed
    // subjects at 504.
    y += pitch + 4;
    caption(page, QStringLiteral("Obowiązkowe zajęcia edukacyjne:"), kLeft, y);
    y += 20;
    auto *printed = new QLabel(page);
    printed->setObjectName(QStringLiteral("DrukowaneNaBlankiecie"));
    printed->setFont(labelFont(page));
    printed->setWordWrap(true);
    printed->setText(QStringLiteral("Drukowane na blankiecie, nie wpisuj ich tutaj:\n"
                                    "MEN-I/17/2, MEN-I/18/2: %1;\nMEN-I/17a/2, MEN-I/18a/2: %2.")
                         .arg(transfer::printedSubjects(Edition::First).join(QStringLiteral(", ")),
                             transfer::printedSubjects(Edition::A).join(QStringLiteral(", "))));
    printed->setToolTip(QStringLiteral("Te przedmioty blankiet drukuje sam. Poniżej wpisz tylko pozostałe "
                                       "obowiązkowe przedmioty szkoły, np. zawodowe."));
    // The height of wrapped text follows from its width, here 580 - 60 = 520. The font, the
    // wrapping and the text must be set before it is asked for.
    printed->setGeometry(listLeft, y, kRight - listLeft, printed->heightForWidth(kRight - listLeft));
    // The list starts below the note however many lines that takes, so a longer list of printed
    // subjects pushes the fields down.
    y += printed->height() + 6;
    for (int i = 1; i <= 6; ++i, y += listPitch)
        Row(page, add, y, listLeft, Row::Label::Left).field(QStringLiteral("ObowiazkoweEdu%1").arg(i), listWidth);
    y += 8;
    caption(page, QStringLiteral("Dodatkowe zajęcia edukacyjne:"), kLeft, y);
    y += 22;
    for (int i = 1; i <= 3; ++i, y += listPitch)
        Row(page, add, y, listLeft, Row::Label::Left).field(QStringLiteral("DodatkoweEdu%1").arg(i), listWidth);
}

void TFDaneSzkoly::buildSheetPage(TemplatePage *page)
{
    const Row::AddField add = [this, page](const QString &name, const QRect &r) { return addField(page, name, r); };
    constexpr int pitch = 40;
    int y = 40;

    Row(page, add, y)
        .text(QStringLiteral("Szkoła jest wpisana do ewidencji szkół niepublicznych prowadzonej przez"))
        .field(QStringLiteral("SzkolaNiepublicznaProwadzonaPrzez"));
    Row(page, add, y += pitch)
        .text(QStringLiteral("pod nr"))
        .field(QStringLiteral("SzkolaNiepPodNr"), 150)
        .text(QStringLiteral(". Szkoła posiada uprawnienia szkoły publicznej"));
    Row(page, add, y += pitch).text(QStringLiteral("nadane przez")).field(QStringLiteral("UprawnieniaNadanePrzez1"));
    Row(page, add, y += pitch).field(QStringLiteral("UprawnieniaNadanePrzez2"));
    Row(page, add, y += pitch)
        .text(QStringLiteral("decyzją nr"))
        .field(QStringLiteral("DecyzjaNr"), 170)
        .text(QStringLiteral("z dnia"))
        .field(QStringLiteral("DecyzjaZDnia"));

    // The headings have fixed tops, while the five lines above stand at 40 to 200. A sixth line at
    // 240 would reach down to 261 and run into the first heading at 250.
    const struct
    {
        const char *text;
        int top;
        int pointSize;
    } headings[] = {
        {"ARKUSZ OCEN", 250, 16},
        {"UCZNIA / SŁUCHACZA", 287, 11},
        {"ZASADNICZEJ", 312, 11},
        {"SZKOŁY ZAWODOWEJ", 337, 11},
    };
    for (const auto &h : headings)
        centred(caption(page, QString::fromUtf8(h.text), kLeft, h.top, h.pointSize, true), kLeft, kRight);

    y = 375;
    for (int i = 1; i <= 3; ++i, y += 28)
        Row(page, add, y, kLeft, Row::Label::Left).field(QStringLiteral("NazwaSzkoly%1").arg(i), 0, Qt::AlignHCenter);
    // The rows stand at 375, 403 and 431, and the loop leaves y at 459. The caption therefore goes
    // to 453, just under the last field, which ends at 452, and the button below it to 473.
    centred(caption(page, QStringLiteral("(nazwa szkoły)"), kLeft, y - 6, 7), kLeft, kRight);

    // The certificate's tab usually holds the name already: offered, never written unasked.
    m_nameOffer = new QPushButton(QStringLiteral("&Przepisz nazwę ze świadectwa"), page);
    m_nameOffer->setObjectName(QStringLiteral("NazwaZeSwiadectwaButton"));
    m_nameOffer->setToolTip(QStringLiteral("Wpisuje w puste wiersze nazwy szkoły nazwę, numer, patrona i "
                                           "miejscowość z zakładki „Szablon danych szkoły” (Alt+P)."));
    // Keeps the button out of the way of Tab and Space, like the two at the bottom; its Alt
    // shortcut works without focus.
    m_nameOffer->setFocusPolicy(Qt::NoFocus);
    m_nameOffer->adjustSize();
    m_nameOffer->move((kLeft + kRight - m_nameOffer->width()) / 2, y + 14);
    connect(m_nameOffer, &QPushButton::clicked, this, &TFDaneSzkoly::fillNameFromCertificate);
}

// Returns null for a stem no page has built. The callers below use the result at once, so the
// names in kSheetName must all have been added by buildSheetPage().
QLineEdit *TFDaneSzkoly::edit(const char *stem) const
{
    const QString name = QStringLiteral("ZMIENNA_") + QLatin1String(stem) + QStringLiteral("_DATA_EDIT");
    for (const FieldEdit &f : m_fields) {
        if (f.name == name)
            return f.edit;
    }
    return nullptr;
}

// The result is used as a tab index. An edit that lies on none of the pages counts as being on the
// first.
int TFDaneSzkoly::pageOf(const QLineEdit *edit) const
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i]->isAncestorOf(edit))
            return int(i);
    }
    return 0;
}

namespace {
// In the order of the lines on the sheet; the loops that count to 3 pair these names with the
// offered lines by position.
const char *const kSheetName[] = {"NazwaSzkoly1", "NazwaSzkoly2", "NazwaSzkoly3"};
}

void TFDaneSzkoly::updateNameOffer()
{
    // One filled line is enough to withdraw the offer, so a name typed by hand is neither mixed
    // with nor replaced by the suggested one.
    bool empty = true;
    for (const char *stem : kSheetName)
        empty = empty && edit(stem)->text().isEmpty();
    // Gives the text as it stands in the fields now, saved or not, so the offer follows the typing
    // on the other tab. An unknown name gives an empty text.
    const auto typed = [this](const QString &name) {
        const auto it =
            std::find_if(m_fields.begin(), m_fields.end(), [&](const FieldEdit &f) { return f.name == name; });
        return it == m_fields.end() ? QString() : it->edit->text();
    };
    // The list may hold fewer than three lines, or none. value() below then gives an empty text,
    // which also clears a placeholder left from an earlier offer.
    const QStringList offered = empty ? SchoolTemplate::sheetSchoolName(typed) : QStringList();
    // Grey in the empty lines: what the button would write.
    for (int i = 0; i < 3; ++i)
        edit(kSheetName[i])->setPlaceholderText(offered.value(i));
    m_nameOffer->setVisible(!offered.isEmpty());
}

void TFDaneSzkoly::fillNameFromCertificate()
{
    // All three placeholders are collected before the first setText(): filling one line runs
    // updateNameOffer(), which withdraws the offer and clears the placeholders still to be read.
    QStringList lines;
    for (const char *stem : kSheetName) {
        lines << edit(stem)->placeholderText();
        if (!edit(stem)->text().isEmpty())
            return;
    }
    for (int i = 0; i < 3; ++i)
        edit(kSheetName[i])->setText(lines[i]);
    m_tabs->setCurrentIndex(pageOf(edit(kSheetName[0])));
    edit(kSheetName[0])->setFocus(Qt::OtherFocusReason);
}

bool TFDaneSzkoly::focusNextPrevChild(bool next)
{
    // Tab goes round the fields of both tabs and never stops on a button, so
    // that a space meant for a field can neither save nor cancel.
    if (m_fields.empty())
        return QDialog::focusNextPrevChild(next);
    // Hiding the tab that holds the focus asks for the next field again; the
    // tab shown then takes the focus itself.
    if (m_movingFocus)
        return true;
    // With no focus widget, or a hidden one, there is no place to count from, so Qt's own order
    // decides.
    if (!focusWidget() || !focusWidget()->isVisible())
        return QDialog::focusNextPrevChild(next);
    // Set for the rest of the function and put back on return; the nested request made while the
    // tab changes then finds it true.
    const QScopedValueRollback<bool> moving(m_movingFocus, true);
    const int count = int(m_fields.size());
    const auto at =
        std::find_if(m_fields.begin(), m_fields.end(), [&](const FieldEdit &f) { return f.edit == focusWidget(); });
    int index;
    if (at != m_fields.end()) {
        // Going back adds count - 1 instead of subtracting 1, which keeps the remainder from
        // turning negative. With 5 fields, back from the first is (0 + 4) % 5 = 4, and forward
        // from the last is (4 + 1) % 5 = 0.
        index = (int(at - m_fields.begin()) + (next ? 1 : count - 1)) % count;
    } else {
        // From elsewhere (the tab bar): into the tab on show, at its first or last field.
        index = -1;
        for (int i = 0; i < count; ++i) {
            // Going forward, the first match stays because index is no longer negative; going
            // back, each later match replaces it, so the last field of the tab wins.
            if (pageOf(m_fields[size_t(i)].edit) == m_tabs->currentIndex() && (index < 0 || !next))
                index = i;
        }
        if (index < 0)
            index = 0;
    }
    QLineEdit *target = m_fields[size_t(index)].edit;
    const int page = pageOf(target);
    // The tab is changed before the focus is set, as a field on a hidden page cannot take it.
    m_tabs->setCurrentIndex(page);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // A scroll area puts its widget inside a viewport, so the area is the page's grandparent. A
    // field outside the visible part is scrolled into view.
    if (auto *area = qobject_cast<QScrollArea *>(m_pages[size_t(page)]->parentWidget()->parentWidget()))
        area->ensureWidgetVisible(target);
    return true;
}

void TFDaneSzkoly::showEvent(QShowEvent *event)
{
    // A window brought back from the taskbar is no new showing.
    if (!event->spontaneous()) {
        // Runs before the window appears, so the old text of an earlier, cancelled showing is
        // never seen.
        FormShow();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

// Reads the template afresh at each new showing, which drops whatever was typed and then
// cancelled.
void TFDaneSzkoly::FormShow()
{
    const QDateTime now = m_env.utcNow();
    m_template.clear();
    m_template.vFunWczytajSzablonDanychSzkoly();
    m_template.defaultSchoolYears(now);
    // Tells the edit-document command that the template has been seen,
    // whether it is saved now or not.
    m_settings.bFunZapiszDanaDoPlikuUstawien(Settings::kSchoolTemplate, QStringLiteral("TRUE"));

    for (FieldEdit &f : m_fields) {
        f.edit->setText(m_template.value(f.name));
        // setText() leaves the cursor at the end; moved home without selecting, a long value shows
        // its beginning.
        f.edit->home(false);
        // Taken from the edit and not from the template, since the edit may hold a shortened text.
        // Compared with the template's value, such a field would look changed without having been
        // touched.
        f.shown = f.edit->text();
    }
    // Tried at each showing, but a page that already has its picture returns at once.
    for (TemplatePage *page : m_pages)
        page->loadPicture(m_env);

    m_tabs->setCurrentIndex(0);
    m_fields.front().edit->setFocus(Qt::OtherFocusReason);
}

void TFDaneSzkoly::OKButtonClick()
{
    for (const FieldEdit &f : m_fields) {
        // An untouched field keeps the template's value whole, even one
        // longer than a line edit can hold.
        if (f.edit->text() != f.shown)
            m_template.setValue(f.name, f.edit->text());
    }
    // Saved even when no field was changed, so values put in by defaultSchoolYears() reach the
    // file as well.
    m_template.vFunZapiszSzablonDanychSzkoly();
    accept();
}

// Nothing needs undoing: the typed text is in the edits alone, and the next FormShow() overwrites
// it.
void TFDaneSzkoly::AnulujButtonClick()
{
    reject();
}
