#include "ui/documents/documenteditor.h"

#include "core/classfile/classfile.h"
#include "core/data/appenv.h"
#include "core/documents/layout.h"
#include "core/documents/transfer.h"
#include "core/people/schooltemplate.h"
#include "core/people/studentrecord.h"
#include "ui/data/typingfilter.h"
#include "ui/documents/editorpage.h"
#include "ui/documents/memoedit.h"
#include "ui/render/pagezoom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QAbstractItemView>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QtMath>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The fields of pages 1 and 1b that always show the student's data.
bool studentFieldOfFirstSheet(const QString &name)
{
    static const QStringList names = [] {
        QStringList out{QStringLiteral("ZMIENNA_ImieNazwisko_DATA_EDIT"), QStringLiteral("ZMIENNA_UrodzonyA_DATA_EDIT"),
                        QStringLiteral("ZMIENNA_UrodzonyDnia_DATA_EDIT"), QStringLiteral("ZMIENNA_UrodzonyRok_DATA_EDIT"),
                        QStringLiteral("ZMIENNA_PrzyjetyA_DATA_EDIT"), QStringLiteral("ZMIENNA_WpisanyA_DATA_EDIT")};
        for (int i = 1; i <= 11; ++i)
            out << QStringLiteral("ZMIENNA_NrPesel%1_DATA_EDIT").arg(i);
        return out;
    }();
    return names.contains(name);
}

Qt::Alignment alignmentOf(int align)
{
    switch (align) {
    case AlignCenter: return Qt::AlignHCenter;
    case AlignRight: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// Fields stand out from the paper without hiding it; the one with the
// keyboard stands out more, so that a user moving with Tab sees where he is.
// Over the red-and-white band of a distinction blank the paper shows only
// faintly: black letters on red would be hard to read.
void markAsField(QWidget *w, bool focused, bool overBand)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, focused    ? QColor(255, 225, 120)
                                     : overBand ? QColor(255, 255, 225, 235)
                                                : QColor(255, 255, 210, 170));
    w->setPalette(palette);
}

// The band runs across the first page of the distinction blanks.
bool pageHasBand(const DocumentType &type, int page)
{
    return type.distinction && page == 1;
}

// Items of the bar's choice lists.
const QStringList &firstEditionChoices()
{
    static const QStringList items{QStringLiteral("Klasa I"), QStringLiteral("Klasa I z wyr"), QStringLiteral("Klasa II"),
                                   QStringLiteral("Klasa II z wyr"), QStringLiteral("Koniec"),
                                   QStringLiteral("Koniec z wyr")};
    return items;
}

QStringList aEditionChoices(bool distinctionCodes)
{
    const QString w = distinctionCodes ? QStringLiteral("a-w/2") : QStringLiteral("a/2");
    return {QStringLiteral("MEN-I/17a/2 Klasa 1"),
            QStringLiteral("MEN-I/17") + w + QStringLiteral(" Klasa 1 z wyr."),
            QStringLiteral("MEN-I/17a/2 Klasa 2"),
            QStringLiteral("MEN-I/17") + w + QStringLiteral(" Klasa 2 z wyr."),
            QStringLiteral("MEN-I/18a/2 Koniec"),
            QStringLiteral("MEN-I/18") + w + QStringLiteral(" Koniec wyr")};
}

bool isResultsPage(DocId id)
{
    return transfer::pageNumberOf(id) > 0;
}

bool isInsert(DocId id)
{
    return id == DocId::ArkuszStr2b || id == DocId::ArkuszStr3b || id == DocId::ArkuszStr4b;
}

}  // namespace

TFDokument::TFDokument(DocId id, const EditorServices &services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_id(id), m_services(services)
{
    const DocumentType &type = catalogue::type(id);
    setObjectName(QStringLiteral("TF") + type.idName);
    setWindowTitle(type.caption);
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_zoom = new PageZoom(this);
    m_zoom->setStore(services.settings, PageZoom::kEditorKey);
    m_zoom->pageSize = [this](const QScrollArea *) { return document().layout().editorPage; };
    connect(m_zoom, &PageZoom::scaleChanged, this, [this](double scale) {
        for (QScrollArea *scroll : m_scrolls)
            static_cast<EditorPage *>(scroll->widget())->setZoom(scale);
    });
    buildPages();
    buildBar();
    orderTabs();

    // Client sizes of the windows; heights follow the screen when shown.
    QSize client(770, 700);
    switch (id) {
    case DocId::Wywiadowka: client = {461, 619}; break;
    case DocId::ArkuszStr1:
    case DocId::ArkuszStr1b: client = {780, 708}; break;
    case DocId::ArkuszStr2: client = {1165, 638}; break;
    case DocId::ArkuszStr3:
    case DocId::ArkuszStr5: client = {1162, 655}; break;
    case DocId::ArkuszStr4: client = {1162, 638}; break;
    case DocId::ArkuszStr6:
    case DocId::ArkuszStr6b: client = {848, 655}; break;
    case DocId::ArkuszStr2b:
    case DocId::ArkuszStr3b:
    case DocId::ArkuszStr4b: client = {862, 726}; break;
    default: break;
    }
    resize(client);
}

Document &TFDokument::document()
{
    return (*m_services.documents)[m_id];
}

void TFDokument::buildPages()
{
    const DocumentType &type = catalogue::type(m_id);
    const DocumentLayout &layout = document().layout();
    auto *outer = static_cast<QVBoxLayout *>(this->layout());
    if (type.isCertificate()) {
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(QStringLiteral("PageControl"));
        outer->addWidget(m_tabs, 1);
    }
    for (int p = 1; p <= type.pages; ++p) {
        auto *scroll = new QScrollArea(m_tabs ? nullptr : this);
        scroll->setObjectName(QStringLiteral("ScrollBox%1").arg(p));
        scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        scroll->viewport()->installEventFilter(this);
        auto *page = new EditorPage(layout, p, m_services.env->dataPath(type.backgrounds.value(p - 1)));
        buildFields(page, p);
        scroll->setWidget(page);
        m_scrolls.push_back(scroll);
        m_zoom->addView(scroll);
        if (m_tabs) {
            const bool spaced = m_id == DocId::Konieca || m_id == DocId::Koniecawyr || p == 1;
            m_tabs->addTab(scroll, spaced ? QStringLiteral("Strona %1").arg(p) : QStringLiteral("Strona%1").arg(p));
        } else {
            outer->addWidget(scroll, 1);
        }
    }
    if (m_tabs) {
        // Keyboard users change pages with Ctrl+Tab and go on typing.
        connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
            if (QWidget *first = firstField())
                first->setFocus(Qt::TabFocusReason);
        });
    }
}

void TFDokument::buildFields(EditorPage *page, int pageNumber)
{
    const Document &doc = document();
    const DocumentLayout &layout = doc.layout();
    struct Placed
    {
        QRect rect;
        QWidget *widget;
    };
    std::vector<Placed> placed;
    for (const LayoutObject &o : layout.objects) {
        if (o.page() != pageNumber || !fieldname::isVariable(o.name) || !doc.isSaved(o.name))
            continue;
        const QRect rect = layout.editorRect(o);
        const QString name = o.name;
        QWidget *w = nullptr;
        switch (o.kind()) {
        case FieldKind::Edit: {
            auto *edit = new QLineEdit(page);
            edit->setFrame(false);
            edit->setTextMargins(0, 0, 0, 0);
            edit->setAlignment(alignmentOf(o.align) | Qt::AlignVCenter);
            limitTyping(edit, o.maxLength);
            if (doc.type().family == Family::SheetFirst && studentFieldOfFirstSheet(name)) {
                edit->setReadOnly(true);
                edit->setFocusPolicy(Qt::ClickFocus);
            }
            // The saved value is what the field shows: a refused edit is
            // announced with its text after it has been put back.
            connect(edit, &QLineEdit::textChanged, this, [this, name, edit] { fieldEdited(name, edit->text()); });
            w = edit;
            break;
        }
        case FieldKind::ComboBox: {
            auto *combo = new QComboBox(page);
            combo->setEditable(true);
            combo->setFrame(false);
            combo->setInsertPolicy(QComboBox::NoInsert);
            // Leaving the field (or Enter) would replace "Naganne" by the
            // item "naganne": the list matches without regard to case.
            QObject::disconnect(combo->lineEdit(), SIGNAL(editingFinished()), combo, nullptr);
            combo->addItems(items::list(o.items));
            // Suggestions only: "nie uczęszczał" must not become "nie uczęszczała"
            // because the longer item comes first in the list.
            combo->completer()->setCompletionMode(QCompleter::PopupCompletion);
            // Seen before the completer's own handling, which would also
            // confirm the editor on the Enter that picks a suggestion.
            combo->completer()->popup()->installEventFilter(this);
            m_suggestions.insert(combo->completer()->popup(), combo);
            combo->setFocusPolicy(Qt::StrongFocus);
            limitTyping(combo, o.maxLength);
            combo->lineEdit()->setAlignment(alignmentOf(o.align) | Qt::AlignVCenter);
            connect(combo, &QComboBox::currentTextChanged, this,
                    [this, name, combo] { fieldEdited(name, combo->currentText()); });
            w = combo;
            break;
        }
        case FieldKind::Memo: {
            auto *memo = new MemoEdit(o.memoLines, o.memoWraps, page);
            memo->setFrameShape(QFrame::NoFrame);
            memo->document()->setDocumentMargin(1);
            connect(memo, &MemoEdit::linesEdited, this, [this, memo, name] {
                if (!m_refreshing)
                    document().setMemoLines(name, memo->lines());
            });
            memo->viewport()->installEventFilter(this);
            w = memo;
            break;
        }
        default: continue;
        }
        w->setObjectName(name);
        page->place(w, o);
        if (pageHasBand(doc.type(), pageNumber))
            m_overBand.insert(w);
        markAsField(w, false, m_overBand.contains(w));
        w->installEventFilter(this);
        m_fields.insert(name, w);
        placed.push_back({rect, w});
    }

    // Reading order: rows from the top, each row from the left. A field
    // joins the row when it starts above the middle of the row's first field.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.rect.top() < b.rect.top();
    });
    for (size_t i = 0; i < placed.size();) {
        const int middle = placed[i].rect.center().y();
        size_t end = i + 1;
        while (end < placed.size() && placed[end].rect.top() <= middle)
            ++end;
        std::stable_sort(placed.begin() + long(i), placed.begin() + long(end),
                         [](const Placed &a, const Placed &b) { return a.rect.left() < b.rect.left(); });
        i = end;
    }
    for (const Placed &p : placed)
        m_fieldOrder.push_back(p.widget);
}

QPushButton *TFDokument::button(const QString &objectName, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(objectName);
    return b;
}

void TFDokument::buildBar()
{
    const DocumentType &type = catalogue::type(m_id);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
    m_zoomBar = m_zoom->makeBar(this);

    if (type.isCertificate()) {
        LoadSchoolDataButton = button(QStringLiteral("LoadSchoolDataButton"), QStringLiteral("Załaduj szablon danych szkoły"));
        bar->addWidget(LoadSchoolDataButton);
    } else if (type.family == Family::SheetFirst) {
        LoadSchoolDataButton = button(QStringLiteral("LoadSchoolDataButton"), QStringLiteral("Wczytaj szablon arkusza"));
        bar->addWidget(LoadSchoolDataButton);
        if (m_id == DocId::ArkuszStr1b) {
            OldSheetButton = button(QStringLiteral("OldSheetButton"), QStringLiteral("Wczytaj dane ze starego arkusza"));
            bar->addWidget(OldSheetButton);
        }
    } else if (isResultsPage(m_id)) {
        const QString load = m_id == DocId::ArkuszStr4 ? QStringLiteral("Wczytaj dane z wybrango świadectwa")
                                                         : QStringLiteral("Wczytaj dane z wybranego świadectwa");
        LoadCertificateButton = button(QStringLiteral("LoadCertificateButton"), load);
        NamesCheck = new QCheckBox(QStringLiteral("Wczytaj nazwy przedmiotów"), this);
        CertificateChoice = new QComboBox(this);
        if (!isInsert(m_id)) {
            CertificateChoice->setObjectName(QStringLiteral("TypSwiadectwaComboBox"));
            CertificateChoice->addItems(firstEditionChoices());
            ColumnChoice = new QComboBox(this);
            ColumnChoice->setObjectName(QStringLiteral("KolumnaComboBox"));
            ColumnChoice->addItems({QStringLiteral("Kolumna 1"), QStringLiteral("Kolumna 2"), QStringLiteral("Kolumna 3"),
                                    QStringLiteral("Kolumna 4")});
            NamesCheck->setObjectName(QStringLiteral("PrzedmiotyCheckBox"));
            ClearButton = button(QStringLiteral("ClearButton"), QStringLiteral("Wyczyść arkusz"));
            m_barRows = new QGridLayout;
            m_barRows->setSpacing(4);
            bar->addLayout(m_barRows);
            arrangeBar(false);
        } else {
            CertificateChoice->setObjectName(QStringLiteral("SwiadectwoComboBox"));
            CertificateChoice->addItems(aEditionChoices(m_id == DocId::ArkuszStr4b));
            NamesCheck->setObjectName(QStringLiteral("NazwyPrzedmiotowCheckBox"));
            auto *rows = new QGridLayout;
            rows->setSpacing(4);
            rows->addWidget(CertificateChoice, 0, 0);
            int column = 1;
            if (m_id == DocId::ArkuszStr4b) {
                ColumnChoice = new QComboBox(this);
                ColumnChoice->setObjectName(QStringLiteral("KolComboBox"));
                ColumnChoice->addItems({QStringLiteral("kol. 1"), QStringLiteral("kol. 2")});
                rows->addWidget(ColumnChoice, 0, column++);
            }
            rows->addWidget(NamesCheck, 0, column);
            rows->addWidget(LoadCertificateButton, 1, 0, 1, column + 1, Qt::AlignLeft);
            bar->addLayout(rows);
        }
    }
    bar->addStretch(1);
    if (!m_barRows)
        bar->addWidget(m_zoomBar, 0, Qt::AlignBottom);
    OKButton = button(QStringLiteral("OKButton"), QStringLiteral("OK"));
    AnulujButton = button(QStringLiteral("AnulujButton"), QStringLiteral("Anuluj"));
    for (QPushButton *b : {OKButton, AnulujButton})
        b->setMinimumWidth(75);
    OKButton->setDefault(true);
    bar->addWidget(OKButton, 0, Qt::AlignBottom);
    bar->addWidget(AnulujButton, 0, Qt::AlignBottom);

    connect(OKButton, &QPushButton::clicked, this, &TFDokument::OKButtonClick);
    connect(AnulujButton, &QPushButton::clicked, this, &TFDokument::AnulujButtonClick);
    if (LoadSchoolDataButton)
        connect(LoadSchoolDataButton, &QPushButton::clicked, this, &TFDokument::LoadSchoolDataButtonClick);
    if (OldSheetButton)
        connect(OldSheetButton, &QPushButton::clicked, this, &TFDokument::OldSheetButtonClick);
    if (LoadCertificateButton)
        connect(LoadCertificateButton, &QPushButton::clicked, this, &TFDokument::LoadCertificateButtonClick);
    if (ClearButton)
        connect(ClearButton, &QPushButton::clicked, this, &TFDokument::ClearButtonClick);
}

void TFDokument::arrangeBar(bool narrow)
{
    if (!m_barRows)
        return;
    // One row as on a wide screen; on a narrow one the check box and the
    // clearing go below the choices, and the zoom below them, so that "OK"
    // and "Anuluj" stay in sight.
    const struct
    {
        QWidget *widget;
        int wideColumn, narrowRow, narrowColumn, narrowSpan;
    } places[] = {{CertificateChoice, 0, 0, 0, 1}, {ColumnChoice, 1, 0, 1, 1}, {LoadCertificateButton, 2, 0, 2, 1},
                  {NamesCheck, 3, 1, 0, 2},        {ClearButton, 4, 1, 2, 1},
                  {m_zoomBar, 5, 2, 0, 3}};
    for (const auto &p : places) {
        m_barRows->removeWidget(p.widget);
        if (narrow)
            m_barRows->addWidget(p.widget, p.narrowRow, p.narrowColumn, 1, p.narrowSpan, Qt::AlignLeft);
        else
            m_barRows->addWidget(p.widget, 0, p.wideColumn, Qt::AlignLeft);
    }
}

void TFDokument::orderTabs()
{
    std::vector<QWidget *> chain = m_fieldOrder;
    for (QWidget *w : std::initializer_list<QWidget *>{LoadSchoolDataButton, OldSheetButton, CertificateChoice,
                                                       ColumnChoice, LoadCertificateButton, NamesCheck, ClearButton,
                                                       OKButton, AnulujButton}) {
        if (w)
            chain.push_back(w);
    }
    // The inserts' bar reads the check box before the button below it.
    if (isInsert(m_id)) {
        auto load = std::find(chain.begin(), chain.end(), LoadCertificateButton);
        auto names = std::find(chain.begin(), chain.end(), NamesCheck);
        if (load != chain.end() && names != chain.end())
            std::iter_swap(load, names);
    }
    for (size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

QWidget *TFDokument::field(const QString &name) const
{
    return m_fields.value(name);
}

QWidget *TFDokument::firstField() const
{
    const int page = m_tabs ? m_tabs->currentIndex() + 1 : 1;
    for (QWidget *w : m_fieldOrder) {
        if (w->focusPolicy() & Qt::TabFocus && w->parentWidget() == m_scrolls[size_t(page - 1)]->widget())
            return w;
    }
    return nullptr;
}

QScrollArea *TFDokument::pageScroll(int page) const
{
    return page >= 1 && size_t(page) <= m_scrolls.size() ? m_scrolls[size_t(page - 1)] : nullptr;
}

void TFDokument::refresh()
{
    const Document &doc = document();
    m_refreshing = true;
    for (auto it = m_fields.constBegin(); it != m_fields.constEnd(); ++it) {
        if (auto *edit = qobject_cast<QLineEdit *>(it.value())) {
            edit->setText(doc.text(it.key()));
            edit->setCursorPosition(0);
        } else if (auto *combo = qobject_cast<QComboBox *>(it.value())) {
            const QString value = doc.text(it.key());
            combo->setCurrentIndex(combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive));
            combo->setEditText(value);
            combo->lineEdit()->setCursorPosition(0);
        } else if (auto *memo = qobject_cast<MemoEdit *>(it.value())) {
            memo->setLines(doc.memoLines(it.key()));
        }
    }
    m_refreshing = false;
}

void TFDokument::fieldEdited(const QString &name, const QString &text)
{
    if (!m_refreshing)
        document().setText(name, text);
}

void TFDokument::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFDokument::FormShow()
{
    m_shown = document();
    refresh();
    m_zoom->load();
    const DocumentType &type = catalogue::type(m_id);
    // Whose document it is, so that two students' look-alike forms are never mixed up.
    const QString student = m_services.student ? m_services.student->key : QString();
    setWindowTitle(student.isEmpty() ? type.caption : type.caption + QStringLiteral(" — ") + student);
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    if (type.isCertificate()) {
        resize(width(), screen.height() - 50);
        m_tabs->setCurrentIndex(0);
    } else if (type.family != Family::ParentsList) {
        resize(width(), screen.height() - 100);
        move(x(), screen.top() + 20);
        if (!isInsert(m_id) && isResultsPage(m_id)) {
            const bool narrow = screen.width() <= 1149;
            arrangeBar(narrow);
            if (narrow) {
                layout()->activate();
                resize(screen.width() - 100, height());
                move(screen.left() + 50, y());
            }
        }
    } else {
        showWholeWidth(screen);
    }
    for (QScrollArea *scroll : m_scrolls) {
        scroll->verticalScrollBar()->setValue(0);
        scroll->horizontalScrollBar()->setValue(0);
    }
    if (CertificateChoice)
        CertificateChoice->setCurrentIndex(0);
    if (ColumnChoice)
        ColumnChoice->setCurrentIndex(0);
    if (QWidget *first = firstField())
        first->setFocus(Qt::OtherFocusReason);
}

void TFDokument::showWholeWidth(const QRect &screen)
{
    // As wide as the page at its scale with the bar beside it, so that no
    // grade hides to the right; a fitted page starts at its own size.
    QScrollArea *scroll = m_scrolls.front();
    const double scale = m_zoom->fitsWidth() ? 1.0 : m_zoom->scale();
    const QMargins margins = layout()->contentsMargins();
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll->verticalScrollBar());
    const int page = qCeil(document().layout().editorPage.width() * scale);
    const int wanted = qMax(page + bar + 2 * scroll->frameWidth() + margins.left() + margins.right(),
                            layout()->minimumSize().width());
    // A window frame lies around the client area.
    resize(qMin(wanted, screen.width() - 20), qMin(height(), screen.height() - 50));
    if (frameGeometry().right() > screen.right() || x() < screen.left())
        move(screen.left() + qMax(0, (screen.width() - frameGeometry().width()) / 2), y());
}

void TFDokument::OKButtonClick()
{
    // The whole entry, the student block and all 24 documents, replaces the
    // old one. When that fails the user's text stays on screen to try again.
    if (!m_services.classFile->vFunZastapUcznia(m_services.student->key))
        return;
    m_shown.reset();
    accept();
}

void TFDokument::AnulujButtonClick()
{
    reject();
}

bool TFDokument::changed() const
{
    return m_shown && !(*m_shown == (*m_services.documents)[m_id]);
}

void TFDokument::reject()
{
    if (changed()) {
        if (!m_services.env->dialogs().ask(QStringLiteral("Czy chcesz odrzucić wprowadzone zmiany ?"), catalogue::type(m_id).caption,
                                           MsgIcon::Question))
            return;
        document() = *m_shown;
    }
    m_shown.reset();
    QDialog::reject();
}

void TFDokument::LoadSchoolDataButtonClick()
{
    SchoolTemplate &schoolTemplate = *m_services.schoolTemplate;
    schoolTemplate.clear();
    if (!schoolTemplate.vFunWczytajSzablonDanychSzkoly()) {
        // Without a template the school's fields would only be emptied.
        if (!QFileInfo::exists(schoolTemplate.path()))
            m_services.env->dialogs().message(
                QStringLiteral("Szablon danych szkoły nie został jeszcze utworzony, więc nie ma czego wczytać.\n"
                               "Wypełnij go w menu Plik → Szablon danych szkoły."),
                QStringLiteral("Szablon"), MsgIcon::Information);
        return;
    }
    transfer::loadSchoolTemplate(document(), schoolTemplate);
    refresh();
}

void TFDokument::OldSheetButtonClick()
{
    transfer::copyOldSheet((*m_services.documents)[DocId::ArkuszStr1], document());
    refresh();
}

void TFDokument::LoadCertificateButtonClick()
{
    const std::optional<DocId> certificate =
        transfer::certificateForChoice(m_id, CertificateChoice ? CertificateChoice->currentIndex() : -1);
    if (!certificate) {
        if (isInsert(m_id))
            m_services.env->dialogs().message(QStringLiteral("Aby wczytać dane proszę wybrać typ świadectwa."),
                                              QStringLiteral("Brak Wyboru"), MsgIcon::Warning);
        return;
    }
    const int column = ColumnChoice ? ColumnChoice->currentIndex() + 1 : 1;
    transfer::vFunPrzepiszDoArkusza((*m_services.documents)[*certificate], document(), transfer::pageNumberOf(m_id),
                                    column, NamesCheck && NamesCheck->isChecked());
    refresh();
}

void TFDokument::ClearButtonClick()
{
    document().vFunWyczyscPola();
    refresh();
}

bool TFDokument::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (QComboBox *combo = m_suggestions.value(watched))
            return suggestionKey(combo, key) || QDialog::eventFilter(watched, event);
        if (auto *w = qobject_cast<QWidget *>(watched); w && m_fields.value(w->objectName()) == w && fieldKey(w, key))
            return true;
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        if (auto *w = qobject_cast<QWidget *>(watched); w && m_fields.value(w->objectName()) == w)
            markAsField(w, event->type() == QEvent::FocusIn, m_overBand.contains(w));
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() != QEvent::Wheel)
        return QDialog::eventFilter(watched, event);
    // The wheel scrolls the page by its own distance, also over a field: a
    // grade list must never change under a turn of the wheel.
    auto *wheel = static_cast<QWheelEvent *>(event);
    QScrollArea *scroll = nullptr;
    for (QScrollArea *s : m_scrolls) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && (w == s->viewport() || s->widget()->isAncestorOf(w)))
            scroll = s;
    }
    if (!scroll)
        return QDialog::eventFilter(watched, event);
    if (m_zoom->wheel(wheel, static_cast<QWidget *>(watched)))
        return true;
    const QPoint pixels = wheel->pixelDelta().isNull() ? wheel->angleDelta() : wheel->pixelDelta();
    if (pixels.y() != 0)
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->value() - pixels.y());
    else if (pixels.x() != 0)
        scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->value() - pixels.x());
    return true;
}

bool TFDokument::suggestionKey(QComboBox *combo, QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    QAbstractItemView *popup = combo->completer()->popup();
    const QModelIndex chosen = popup->currentIndex();
    popup->hide();
    if (chosen.isValid() && popup->selectionModel()->isSelected(chosen))
        combo->setEditText(chosen.data().toString());
    return true;
}

bool TFDokument::fieldKey(QWidget *field, QKeyEvent *key)
{
    // Alt+Down and F4 open a list; only the bare keys are taken here.
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (qobject_cast<MemoEdit *>(field))
        return false;
    auto *combo = qobject_cast<QComboBox *>(field);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A spreadsheet user's way to the next row: a grade must never change under it.
        if (QWidget *next = fieldBeside(field, key->key() == Qt::Key_Down ? 1 : -1)) {
            next->setFocus(Qt::TabFocusReason);
            scrollOf(next)->ensureWidgetVisible(next);
        }
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!combo)
            return false;
        // A list would step through its items: the page moves instead.
        scrollOf(field)->verticalScrollBar()->triggerAction(
            key->key() == Qt::Key_PageDown ? QAbstractSlider::SliderPageStepAdd : QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A list would replace the typed text by an item of another case.
        if (!combo)
            return false;
        OKButtonClick();
        return true;
    default: return false;
    }
}

QWidget *TFDokument::fieldBeside(QWidget *from, int direction) const
{
    const QRect here = from->geometry();
    QWidget *best = nullptr;
    int bestDistance = 0;
    int bestOffset = 0;
    for (QWidget *w : m_fieldOrder) {
        if (w == from || w->parentWidget() != from->parentWidget() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        const QRect there = w->geometry();
        const int distance = (there.center().y() - here.center().y()) * direction;
        const int overlap = qMin(here.right(), there.right()) - qMax(here.left(), there.left());
        if (distance <= here.height() / 2 || overlap <= 0)
            continue;
        const int offset = qAbs(there.center().x() - here.center().x());
        if (!best || distance < bestDistance || (distance == bestDistance && offset < bestOffset)) {
            best = w;
            bestDistance = distance;
            bestOffset = offset;
        }
    }
    if (best)
        return best;
    // Nothing straight above or below: the field before or after in reading order.
    const auto at = std::find(m_fieldOrder.begin(), m_fieldOrder.end(), from) - m_fieldOrder.begin();
    for (auto i = at + direction; i >= 0 && i < std::ssize(m_fieldOrder); i += direction) {
        QWidget *w = m_fieldOrder[size_t(i)];
        if (w->parentWidget() == from->parentWidget() && (w->focusPolicy() & Qt::TabFocus))
            return w;
    }
    return nullptr;
}

QScrollArea *TFDokument::scrollOf(QWidget *field) const
{
    for (QScrollArea *scroll : m_scrolls)
        if (scroll->widget()->isAncestorOf(field))
            return scroll;
    return m_scrolls.front();
}
