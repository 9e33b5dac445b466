#include "ui/update/updatewindow.h"

#include "core/data/appenv.h"
#include "core/update/updateserver.h"
#include "platform/platform.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <limits>

const QString TFAktualizacja::kCaption = QStringLiteral("Aktualizacja");
const QString TFAktualizacja::kDownloadFile = QStringLiteral("aktualizacja\\nowy.exe");
const QString TFAktualizacja::kInstallerName = QStringLiteral("aktualizacja\\instalator");

namespace {
QLabel *label(const char *text, int x, int y, int width, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, width, 17);
    return l;
}

const QString kNotVerified = QStringLiteral("Nie można potwierdzić, że pobrany instalator pochodzi od producenta "
                                            "programu: jego podpis jest nieprawidłowy lub go brak.\n"
                                            "Instalator nie został uruchomiony.");
}  // namespace

TFAktualizacja::TFAktualizacja(AppEnv &env, UpdateServer &server, QNetworkAccessManager &network, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_env(env), m_server(server), m_download(network), m_check()
{
    setObjectName(QStringLiteral("TFAktualizacja"));
    setWindowTitle(kCaption);
    setModal(true);
    setFixedSize(402, 118);

    label("Aktualna wersja:", 8, 8, 118, this);
    AktualnaWersjaLabel = label("", 128, 8, 266, this, "AktualnaWersjaLabel");
    label("Nowa wersja:", 8, 28, 118, this);
    NowaWersjaLabel = label("", 128, 28, 266, this, "NowaWersjaLabel");
    label("Postęp pobierania:", 8, 52, 118, this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(128, 52, 266, 17);
    ProgressBar->setTextVisible(false);
    StatusLabel = label("", 8, 88, 300, this, "StatusLabel");
    Button = new QPushButton(QStringLiteral("Zamknij"), this);
    Button->setObjectName(QStringLiteral("Button"));
    Button->setGeometry(312, 85, 82, 25);
    connect(Button, &QPushButton::clicked, this, &TFAktualizacja::ButtonClick);

    m_check.keyring = m_env.programPath(InstallerCheck::kKeyringFile);
    connect(&m_download, &InstallerDownload::lengthKnown, this, [this](qint64 length) {
        ProgressBar->setRange(0, int(qBound(qint64(0), length, qint64(std::numeric_limits<int>::max()))));
        ProgressBar->setValue(0);
        StatusLabel->setText(QStringLiteral("Pobieranie nowej wersji programu"));
    });
    connect(&m_download, &InstallerDownload::bytesRead, this, [this] {
        ProgressBar->setValue(qMin(ProgressBar->maximum(), ProgressBar->value() + int(InstallerDownload::kReadSize)));
    });
    connect(&m_download, &InstallerDownload::finished, this, &TFAktualizacja::downloadFinished);
    connect(&m_check, &InstallerCheck::finished, this, &TFAktualizacja::checked);
}

void TFAktualizacja::setVersions(const update::Version &program, const update::Version &server)
{
    AktualnaWersjaLabel->setText(program.text());
    NowaWersjaLabel->setText(server.text());
}

bool TFAktualizacja::busy() const
{
    return !Button->isEnabled();
}

void TFAktualizacja::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (!event->spontaneous() && !busy())
        startDownload();
}

void TFAktualizacja::startDownload()
{
    Button->setEnabled(false);
    Button->setText(QStringLiteral("Zamknij"));
    m_complete = false;
    m_installerPath.clear();
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    StatusLabel->clear();
    m_download.start(UpdateServer::request(m_server.installerUrl()), m_env.dataPath(kDownloadFile));
}

void TFAktualizacja::downloadFinished(InstallerDownload::Outcome outcome)
{
    switch (outcome) {
    case InstallerDownload::Outcome::Complete:
        m_complete = true;
        Button->setText(QStringLiteral("Uruchom"));
        break;
    case InstallerDownload::Outcome::ConnectionFailed:
        StatusLabel->setText(QStringLiteral("Błąd połączenia..."));
        break;
    case InstallerDownload::Outcome::ReadFailed:
        StatusLabel->setText(QStringLiteral("Błąd podczas próby czytania pliku..."));
        break;
    case InstallerDownload::Outcome::WriteFailed:
        StatusLabel->setText(QStringLiteral("Błąd zapisu do pliku"));
        break;
    }
    Button->setEnabled(true);
}

void TFAktualizacja::ButtonClick()
{
    if (busy())
        return;
    if (!m_complete) {
        accept();
        return;
    }
    Button->setEnabled(false);
    StatusLabel->setText(QStringLiteral("Sprawdzanie podpisu instalatora..."));
    m_check.start(m_env.dataPath(kDownloadFile));
}

void TFAktualizacja::checked(bool verified, const QByteArray &content, const QString &diagnostics)
{
    m_complete = false;
    Button->setText(QStringLiteral("Zamknij"));
    Button->setEnabled(true);
    if (!verified) {
        StatusLabel->setText(QStringLiteral("Instalator nie został uruchomiony"));
        m_env.vFunZapiszLog(QStringLiteral("Podpis pobranego instalatora nie został potwierdzony:\n") + diagnostics);
        m_env.dialogs().message(kNotVerified, kCaption, MsgIcon::Error);
        reject();
        return;
    }
    const InstallerCheck::Kind kind = InstallerCheck::kindOf(content);
    if (!writeInstaller(content, kind)) {
        reject();
        return;
    }
    bool started = false;
    if (kind == InstallerCheck::Kind::Executable)
        started = QProcess::startDetached(m_installerPath, {}, QFileInfo(m_installerPath).absolutePath());
    else
        started = m_env.platform().openWithDefaultHandler(m_installerPath);
    if (!started) {
        StatusLabel->setText(QStringLiteral("Instalator nie został uruchomiony"));
        m_env.vFunZglosBlad(QStringLiteral("Nie można uruchomić instalatora:\n") + m_installerPath, kCaption);
        reject();
        return;
    }
    if (onInstallerStarted)
        onInstallerStarted();
    accept();
}

bool TFAktualizacja::writeInstaller(const QByteArray &content, InstallerCheck::Kind kind)
{
    // The desktop recognises a package by its name.
    m_installerPath = m_env.dataPath(kInstallerName);
    if (kind == InstallerCheck::Kind::DebianPackage)
        m_installerPath += QStringLiteral(".deb");
    QFile::remove(m_installerPath);
    QFile file(m_installerPath);
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (kind == InstallerCheck::Kind::Executable)
        mode |= QFileDevice::ExeOwner;
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, mode);
    ok = ok && file.write(content) == content.size() && file.flush();
    if (ok) {
        file.close();
        // The mode of a new file passes through the umask; say it once more.
        ok = file.error() == QFileDevice::NoError && file.setPermissions(mode);
    }
    if (!ok) {
        const QString code = AppEnv::errorCodeText();
        file.close();
        QFile::remove(m_installerPath);
        m_env.vFunZglosBlad(QStringLiteral("Błąd zapisu do pliku\n") + m_installerPath + code, kCaption);
        m_installerPath.clear();
    }
    return ok;
}

void TFAktualizacja::reject()
{
    // Nothing closes the window while it downloads or checks.
    if (!busy())
        QDialog::reject();
}

void TFAktualizacja::closeEvent(QCloseEvent *event)
{
    if (busy())
        event->ignore();
    else
        QDialog::closeEvent(event);
}
