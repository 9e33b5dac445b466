#pragma once

#include "core/documents/catalogue.h"
#include "core/documents/document.h"

#include <QDialog>
#include <QHash>
#include <QSet>

#include <optional>
#include <vector>

class AppEnv;
class ClassFile;
class DocumentSet;
class EditorPage;
class PageZoom;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QKeyEvent;
class QPushButton;
class QScrollArea;
class QTabWidget;
class SchoolTemplate;
class Settings;
class StudentRecord;

// What every document editor works with; owned by the application.
struct EditorServices
{
    AppEnv *env = nullptr;
    ClassFile *classFile = nullptr;
    StudentRecord *student = nullptr;
    DocumentSet *documents = nullptr;
    SchoolTemplate *schoolTemplate = nullptr;
    Settings *settings = nullptr;  // keeps the editors' zoom
};

// The editor of one document type: the blank's page or pages with the
// document's fields over them, and the bar of its family. The fields are a
// view of the current student's document in the DocumentSet: typing changes
// the document at once, "OK" writes the student's entry, "Anuluj" puts back
// what the document held when the editor was shown.
class TFDokument : public QDialog
{
    Q_OBJECT
public:
    TFDokument(DocId id, const EditorServices &services, QWidget *parent = nullptr);

    DocId id() const { return m_id; }
    Document &document();
    // Shows the document's current values in the fields.
    void refresh();
    // The widget of a field; nullptr when the editor has none of that name.
    QWidget *field(const QString &name) const;
    QWidget *firstField() const;
    QScrollArea *pageScroll(int page) const;
    QTabWidget *tabs() const { return m_tabs; }
    // The scale of the pages and their fields, one for all editors.
    PageZoom &zoom() const { return *m_zoom; }

    // The bar; nullptr where the family has none of them.
    QPushButton *OKButton = nullptr;
    QPushButton *AnulujButton = nullptr;
    QPushButton *LoadSchoolDataButton = nullptr;  // template of certificates and sheet pages 1, 1b
    QPushButton *OldSheetButton = nullptr;        // 1b
    QPushButton *LoadCertificateButton = nullptr;  // pages with results
    QPushButton *ClearButton = nullptr;           // 2 to 5
    QComboBox *CertificateChoice = nullptr;  // TypSwiadectwaComboBox or SwiadectwoComboBox
    QComboBox *ColumnChoice = nullptr;       // KolumnaComboBox or KolComboBox
    QCheckBox *NamesCheck = nullptr;         // PrzedmiotyCheckBox or NazwyPrzedmiotowCheckBox

    void OKButtonClick();
    void AnulujButtonClick();
    void LoadSchoolDataButtonClick();
    void OldSheetButtonClick();
    void LoadCertificateButtonClick();
    void ClearButtonClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPages();
    void buildFields(EditorPage *page, int pageNumber);
    void buildBar();
    void arrangeBar(bool narrow);
    void orderTabs();
    void FormShow();
    void showWholeWidth(const QRect &screen);
    void fieldEdited(const QString &name, const QString &text);
    // Keys of a single-line field: Up and Down move between fields, Enter
    // confirms the editor with the text as typed.
    bool fieldKey(QWidget *field, QKeyEvent *key);
    // Enter in a list's suggestions only takes the suggestion and closes them.
    bool suggestionKey(QComboBox *combo, QKeyEvent *key);
    // The nearest field above (-1) or below (+1) on the same page.
    QWidget *fieldBeside(QWidget *from, int direction) const;
    bool changed() const;
    // The page a field lies on.
    QScrollArea *scrollOf(QWidget *field) const;
    QPushButton *button(const QString &objectName, const QString &text);

    DocId m_id;
    EditorServices m_services;
    QTabWidget *m_tabs = nullptr;
    PageZoom *m_zoom = nullptr;
    QWidget *m_zoomBar = nullptr;
    QGridLayout *m_barRows = nullptr;  // the choices of pages 2 to 5
    std::vector<QScrollArea *> m_scrolls;  // per page
    std::vector<QWidget *> m_fieldOrder;   // fields per page in reading order
    QHash<QString, QWidget *> m_fields;
    QHash<QObject *, QComboBox *> m_suggestions;  // a list's suggestion popup -> the list
    QSet<QWidget *> m_overBand;  // fields over the band of a distinction blank
    bool m_refreshing = false;
    std::optional<Document> m_shown;  // the document as the editor was shown
};
