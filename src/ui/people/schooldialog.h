#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class AppEnv;
class QLineEdit;
class QPushButton;
class QTabWidget;
class SchoolTemplate;
class Settings;
class TemplatePage;

// "Szablon danych": the school data template edited over pictures of a
// certificate page and of the grade sheet's first page. Every showing loads
// the template afresh; "Zapisz" writes it, "Anuluj" leaves the file alone.
class TFDaneSzkoly : public QDialog
{
    Q_OBJECT
public:
    TFDaneSzkoly(AppEnv &env, Settings &settings, SchoolTemplate &schoolTemplate, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct FieldEdit
    {
        QString name;
        QLineEdit *edit;
        QString shown;  // the text as the edit took it at the showing
    };

    void buildCertificatePage(TemplatePage *page);
    void buildSheetPage(TemplatePage *page);
    QLineEdit *addField(QWidget *page, const QString &name, const QRect &geometry);
    QLineEdit *edit(const char *stem) const;
    int pageOf(const QLineEdit *edit) const;
    void updateNameOffer();
    void fillNameFromCertificate();

    void FormShow();
    void OKButtonClick();
    void AnulujButtonClick();

    AppEnv &m_env;
    Settings &m_settings;
    SchoolTemplate &m_template;
    QTabWidget *m_tabs;
    std::vector<TemplatePage *> m_pages;
    std::vector<FieldEdit> m_fields;  // in keyboard order
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_nameOffer = nullptr;
    bool m_movingFocus = false;
};
