#include "ui/people/schooldialog.h"

#include "core/data/appenv.h"
#include "core/data/settings.h"
#include "core/documents/catalogue.h"
#include "core/people/schooltemplate.h"
#include "ui/data/typingfilter.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

// A page of the blank at a scale that fits the dialog's width, with its
// picture behind the fields. Without the picture file the page stays plain.
class TemplatePage : public QWidget
{
public:
    // 885 x 1314 page units at 0.7: narrow enough for the tab, tall enough to scroll.
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 920;

    TemplatePage(const QString &picture, QWidget *parent) : QWidget(parent), m_picture(picture)
    {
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
        m_scaled = QPixmap::fromImage(image.copy(page.intersected(image.rect()))
                                          .scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        update();
    }

protected:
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

constexpr int kLeft = 40;
constexpr int kRight = 580;
constexpr int kGap = 4;
constexpr int kEditHeight = 21;
constexpr int kMinEditWidth = 40;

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

void centred(QLabel *label, int left, int right)
{
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setGeometry(left, label->y(), right - left, label->height());
}

// One line of the page filled from the left: captions take the room their
// text needs, fields the width given or the rest of the line.
class Row
{
public:
    using AddField = std::function<QLineEdit *(const QString &, const QRect &)>;

    Row(QWidget *page, const AddField &add, int top, int left = kLeft)
        : m_page(page), m_add(add), m_top(top), m_x(left)
    {
    }

    Row &text(const QString &caption)
    {
        auto *label = new QLabel(caption, m_page);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        const int width = label->sizeHint().width();
        label->setGeometry(m_x, m_top, width, kEditHeight);
        m_x += width + kGap;
        return *this;
    }

    Row &field(const QString &stem, int width = 0, Qt::Alignment align = Qt::AlignLeft)
    {
        const int w = width > 0 ? width : qMax(kMinEditWidth, kRight - m_x);
        m_last = m_add(QStringLiteral("ZMIENNA_") + stem + QStringLiteral("_DATA_EDIT"),
                       QRect(m_x, m_top, w, kEditHeight));
        m_last->setAlignment(align | Qt::AlignVCenter);
        m_x += w + kGap;
        return *this;
    }

    QLineEdit *last() const { return m_last; }

private:
    QWidget *m_page;
    AddField m_add;
    int m_top;
    int m_x;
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

    // Top to bottom, left to right: the order the pages were built in.
    QWidget *previous = nullptr;
    for (const FieldEdit &f : m_fields) {
        if (previous)
            setTabOrder(previous, f.edit);
        previous = f.edit;
    }
    setTabOrder(previous, m_ok);
    setTabOrder(m_ok, m_cancel);
}

QLineEdit *TFDaneSzkoly::addField(QWidget *page, const QString &name, const QRect &geometry)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    int limit = 0;
    for (const SchoolTemplate::Field &f : SchoolTemplate::fields()) {
        if (f.name == name)
            limit = f.limit;
    }
    limitTyping(edit, limit);
    m_fields.push_back({name, edit, QString()});
    return edit;
}

void TFDaneSzkoly::buildCertificatePage(TemplatePage *page)
{
    const Row::AddField add = [this, page](const QString &name, const QRect &r) { return addField(page, name, r); };

    Row(page, add, 70)
        .text(QStringLiteral("uczęszczała/uczęszczał w roku szkolnym"))
        .field(QStringLiteral("RokSzkolny1"), 40, Qt::AlignHCenter)
        .text(QStringLiteral("/"))
        .field(QStringLiteral("RokSzkolny2"), 40, Qt::AlignHCenter)
        .text(QStringLiteral("do klasy"))
        .field(QStringLiteral("Klasa"), 0, Qt::AlignHCenter);
    Row(page, add, 110).field(QStringLiteral("Kordaliva1"), 0, Qt::AlignHCenter);
    Row(page, add, 140).field(QStringLiteral("Kordaliva2"), 0, Qt::AlignHCenter);
    Row(page, add, 180).text(QStringLiteral("nr")).field(QStringLiteral("NrSzkoly"));
    Row(page, add, 210).text(QStringLiteral("im.")).field(QStringLiteral("KordalivaImienia1"));
    Row(page, add, 240).field(QStringLiteral("KordalivaImienia2"));
    Row(page, add, 280)
        .text(QStringLiteral("w"))
        .field(QStringLiteral("SzkolaWE"), 22)
        .field(QStringLiteral("SzkolaMiasto"), 200)
        .text(QStringLiteral("woj."))
        .field(QStringLiteral("SzkolaWoj"));
    Row(page, add, 310)
        .text(QStringLiteral("o"))
        .field(QStringLiteral("OkresNauczania"), 220, Qt::AlignHCenter)
        .text(QStringLiteral("okresie nauczania"));
    Row(page, add, 350)
        .text(QStringLiteral("otrzymała/otrzymał promocję do klasy"))
        .field(QStringLiteral("PromocjaDoKlasy"), 0, Qt::AlignHCenter);

    constexpr int issueTop = 400, placeWidth = 200;
    Row(page, add, issueTop)
        .field(QStringLiteral("Miejscowosc"), placeWidth, Qt::AlignHCenter)
        .text(QStringLiteral("dnia"))
        .field(QStringLiteral("MiejscowoscDnia"), 150, Qt::AlignHCenter)
        .field(QStringLiteral("MiejscowoscRok"), 40, Qt::AlignHCenter)
        .text(QStringLiteral("r"));
    centred(caption(page, QStringLiteral("(miejscowość)"), kLeft, issueTop + kEditHeight + 1, 7), kLeft,
            kLeft + placeWidth);

    Row(page, add, 470).text(QStringLiteral("język")).field(QStringLiteral("JObcy"), 260);

    // The school's own subjects, under the headings the certificate's second page uses.
    constexpr int listLeft = kLeft + 20, listWidth = 400, pitch = 28;
    int y = 510;
    caption(page, QStringLiteral("Obowiązkowe zajęcia edukacyjne:"), kLeft, y);
    y += 25;
    for (int i = 1; i <= 6; ++i, y += pitch)
        Row(page, add, y, listLeft).field(QStringLiteral("ObowiazkoweEdu%1").arg(i), listWidth);
    y += 12;
    caption(page, QStringLiteral("Dodatkowe zajęcia edukacyjne:"), kLeft, y);
    y += 25;
    for (int i = 1; i <= 3; ++i, y += pitch)
        Row(page, add, y, listLeft).field(QStringLiteral("DodatkoweEdu%1").arg(i), listWidth);
}

void TFDaneSzkoly::buildSheetPage(TemplatePage *page)
{
    const Row::AddField add = [this, page](const QString &name, const QRect &r) { return addField(page, name, r); };

    Row(page, add, 50)
        .text(QStringLiteral("Szkoła jest wpisana do ewidencji szkół niepublicznych prowadzonej przez"))
        .field(QStringLiteral("SzkolaNiepublicznaProwadzonaPrzez"));
    Row(page, add, 80)
        .text(QStringLiteral("pod nr"))
        .field(QStringLiteral("SzkolaNiepPodNr"), 150)
        .text(QStringLiteral(". Szkoła posiada uprawnienia szkoły publicznej"));
    Row(page, add, 110).text(QStringLiteral("nadane przez")).field(QStringLiteral("UprawnieniaNadanePrzez1"));
    Row(page, add, 140).field(QStringLiteral("UprawnieniaNadanePrzez2"));
    Row(page, add, 170)
        .text(QStringLiteral("decyzją nr"))
        .field(QStringLiteral("DecyzjaNr"), 170)
        .text(QStringLiteral("z dnia"))
        .field(QStringLiteral("DecyzjaZDnia"));

    const struct
    {
        const char *text;
        int top;
        int pointSize;
    } headings[] = {
        {"ARKUSZ OCEN", 225, 16},
        {"UCZNIA / SŁUCHACZA", 262, 11},
        {"ZASADNICZEJ", 287, 11},
        {"SZKOŁY ZAWODOWEJ", 312, 11},
    };
    for (const auto &h : headings)
        centred(caption(page, QString::fromUtf8(h.text), kLeft, h.top, h.pointSize, true), kLeft, kRight);

    int y = 350;
    for (int i = 1; i <= 3; ++i, y += 30)
        Row(page, add, y).field(QStringLiteral("NazwaSzkoly%1").arg(i), 0, Qt::AlignHCenter);
    centred(caption(page, QStringLiteral("(nazwa szkoły)"), kLeft, y - 8, 7), kLeft, kRight);
}

void TFDaneSzkoly::showEvent(QShowEvent *event)
{
    // A window brought back from the taskbar is no new showing.
    if (!event->spontaneous()) {
        FormShow();
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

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
        f.edit->home(false);
        f.shown = f.edit->text();
    }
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
    m_template.vFunZapiszSzablonDanychSzkoly();
    accept();
}

void TFDaneSzkoly::AnulujButtonClick()
{
    reject();
}
