#include "ui/app/studentchooser.h"

#include "core/data/appenv.h"
#include "ui/app/mainwindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFWyborUczniow::TFWyborUczniow(AppEnv &env, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_env(env)
{
    setObjectName(QStringLiteral("TFWyborUczniow"));
    setModal(true);
    resize(420, 520);

    auto *layout = new QVBoxLayout(this);
    auto *documentLabel = new QLabel(QStringLiteral("&Dokument:"), this);
    DokumentComboBox = new QComboBox(this);
    DokumentComboBox->setObjectName(QStringLiteral("DokumentComboBox"));
    for (const DocumentType &type : catalogue::all())
        DokumentComboBox->addItem(type.treeLabel, catalogue::index(type.id));
    documentLabel->setBuddy(DokumentComboBox);
    auto *studentsLabel = new QLabel(QStringLiteral("&Uczniowie:"), this);
    UczniowieListBox = new QListWidget(this);
    UczniowieListBox->setObjectName(QStringLiteral("UczniowieListBox"));
    studentsLabel->setBuddy(UczniowieListBox);
    layout->addWidget(documentLabel);
    layout->addWidget(DokumentComboBox);
    layout->addWidget(studentsLabel);
    layout->addWidget(UczniowieListBox, 1);

    auto *ticks = new QHBoxLayout;
    ZaznaczButton = new QPushButton(QStringLiteral("&Zaznacz wszystkich"), this);
    ZaznaczButton->setObjectName(QStringLiteral("ZaznaczButton"));
    OdznaczButton = new QPushButton(QStringLiteral("&Odznacz wszystkich"), this);
    OdznaczButton->setObjectName(QStringLiteral("OdznaczButton"));
    ticks->addWidget(ZaznaczButton);
    ticks->addWidget(OdznaczButton);
    ticks->addStretch(1);
    layout->addLayout(ticks);

    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    DalejButton = new QPushButton(QStringLiteral("Dalej"), this);
    DalejButton->setObjectName(QStringLiteral("DalejButton"));
    DalejButton->setDefault(true);
    AnulujButton = new QPushButton(QStringLiteral("Anuluj"), this);
    AnulujButton->setObjectName(QStringLiteral("AnulujButton"));
    bar->addWidget(DalejButton);
    bar->addWidget(AnulujButton);
    layout->addLayout(bar);

    connect(ZaznaczButton, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(OdznaczButton, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(DalejButton, &QPushButton::clicked, this, &TFWyborUczniow::DalejButtonClick);
    connect(AnulujButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TFWyborUczniow::setup(const QString &caption, const QStringList &students, DocId document)
{
    setWindowTitle(caption);
    DokumentComboBox->setCurrentIndex(catalogue::index(document));
    UczniowieListBox->clear();
    for (const QString &key : students) {
        auto *item = new QListWidgetItem(key.isEmpty() ? TFGlowna::kNoNameLabel : key, UczniowieListBox);
        item->setData(Qt::UserRole, key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    UczniowieListBox->setCurrentRow(0);
    DokumentComboBox->setFocus();
}

DocId TFWyborUczniow::document() const
{
    return static_cast<DocId>(DokumentComboBox->currentData().toInt());
}

QStringList TFWyborUczniow::students() const
{
    QStringList out;
    for (int i = 0; i < UczniowieListBox->count(); ++i) {
        if (UczniowieListBox->item(i)->checkState() == Qt::Checked)
            out << UczniowieListBox->item(i)->data(Qt::UserRole).toString();
    }
    return out;
}

void TFWyborUczniow::tickAll(bool ticked)
{
    for (int i = 0; i < UczniowieListBox->count(); ++i)
        UczniowieListBox->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TFWyborUczniow::DalejButtonClick()
{
    if (students().isEmpty()) {
        m_env.dialogs().message(QStringLiteral("Nie zaznaczono żadnego ucznia"), QStringLiteral("Brak wyboru"),
                                MsgIcon::Warning);
        return;
    }
    accept();
}
