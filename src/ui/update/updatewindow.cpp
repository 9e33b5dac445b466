/*
 * Downloads the installer, has its signature checked, compares the signed version with the
 * announced one and starts the installer. The state goes from Idle through Downloading to
 * Complete, where it waits for the user's click, then to Checking and back to Idle; failures and
 * cancelling also lead to Idle. The single button, Escape and closing the window all act by that
 * state. setVersions() has to come before the check, since checked() compares against the version
 * it stored. m_installerPath names the file to be started, and is cleared wherever that file is
 * given up.
 */
#include "ui/update/updatewindow.h"

#include "core/data/appenv.h"
#include "core/update/installerfiles.h"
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
const QString TFAktualizacja::kNotVerified = QStringLiteral(
    "Nie można potwierdzić, że pobrany instalator pochodzi od producenta "
    "programu: jego podpis jest nieprawidłowy lub go brak.\n"
    "Instalator nie został uruchomiony.");
const QString TFAktualizacja::kWrongVersion = QStringLiteral(
    "Pobrana wersja nie zgadza się z zapowiedzianą na serwerze albo nie jest nowsza od używanej wersji "
    "programu.\nInstalator nie został uruchomiony.");

namespace {
QLabel *label(const char *text, int x, int y, int width, QWidget *parent, const char *name = nullptr)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(x, y, width, 17);
    return l;
}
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
    // QProgressBar counts in int, so the length is clamped: 3000000000 becomes 2147483647, and a
    // negative length becomes 0. A range of 0 to 0 shows as a busy bar without a measure.
    connect(&m_download, &InstallerDownload::lengthKnown, this, [this](qint64 length) {
        ProgressBar->setRange(0, int(qBound(qint64(0), length, qint64(std::numeric_limits<int>::max()))));
        ProgressBar->setValue(0);
        StatusLabel->setText(QStringLiteral("Pobieranie nowej wersji programu"));
    });
    // Each signal counts as one full read, whatever its real size, so the sum can run past the
    // length. The cap matters because QProgressBar ignores a value above its maximum, and the bar
    // would stop short of the end.
    connect(&m_download, &InstallerDownload::bytesRead, this, [this] {
        ProgressBar->setValue(qMin(ProgressBar->maximum(), ProgressBar->value() + int(InstallerDownload::kReadSize)));
    });
    connect(&m_download, &InstallerDownload::finished, this, &TFAktualizacja::downloadFinished);
    connect(&m_check, &InstallerCheck::finished, this, &TFAktualizacja::checked);
}

// The server's version is kept besides being shown: checked() later holds the signed installer
// against it.
void TFAktualizacja::setVersions(const update::Version &program, const update::Version &server)
{
    AktualnaWersjaLabel->setText(program.text());
    NowaWersjaLabel->setText(server.text());
    m_announced = server;
}

void TFAktualizacja::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // A spontaneous show comes from the window system, as when a minimised window is restored, and
    // must not start a second download. In the Complete state the file already fetched is kept and
    // the button still offers to run it.
    if (!event->spontaneous() && m_state == State::Idle)
        startDownload();
}

void TFAktualizacja::startDownload()
{
    m_state = State::Downloading;
    Button->setEnabled(true);
    Button->setText(QStringLiteral("Anuluj"));
    // Forgets the path of an earlier run, so that installerPath() and refuse() do not act on an
    // old file.
    m_installerPath.clear();
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    StatusLabel->clear();
    m_download.start(UpdateServer::request(m_server.installerUrl()), m_env.dataPath(update::kDownloadFile));
}

// Ends the work but not the window: the status stays readable, and the next click on the button
// closes it. The caller deals with the files and m_installerPath.
void TFAktualizacja::setIdle(const QString &status)
{
    m_state = State::Idle;
    StatusLabel->setText(status);
    Button->setText(QStringLiteral("Zamknij"));
    Button->setEnabled(true);
}

// A complete download is not started by itself; the button turns to "Uruchom" and the check waits
// for the click. The failures go back to Idle, so a later showing of the window tries the download
// afresh.
void TFAktualizacja::downloadFinished(InstallerDownload::Outcome outcome)
{
    switch (outcome) {
    case InstallerDownload::Outcome::Complete:
        m_state = State::Complete;
        Button->setText(QStringLiteral("Uruchom"));
        Button->setEnabled(true);
        return;
    case InstallerDownload::Outcome::ConnectionFailed:
        setIdle(QStringLiteral("Błąd połączenia..."));
        return;
    case InstallerDownload::Outcome::ReadFailed:
    case InstallerDownload::Outcome::TimedOut:
        setIdle(QStringLiteral("Błąd podczas próby czytania pliku..."));
        return;
    case InstallerDownload::Outcome::WriteFailed:
        setIdle(QStringLiteral("Błąd zapisu do pliku"));
        return;
    case InstallerDownload::Outcome::TooLarge:
        setIdle(QStringLiteral("Plik do pobrania jest za duży"));
        return;
    }
}

void TFAktualizacja::ButtonClick()
{
    switch (m_state) {
    case State::Downloading:
    case State::Checking:
        cancel();
        return;
    case State::Idle:
        accept();
        return;
    case State::Complete:
        break;
    }
    // State and path are set before the check starts, so that checked() finds them in place
    // however soon the verdict comes.
    m_state = State::Checking;
    Button->setText(QStringLiteral("Anuluj"));
    StatusLabel->setText(QStringLiteral("Sprawdzanie podpisu instalatora..."));
    m_installerPath = m_env.dataPath(update::kInstallerName);
    m_check.start(m_env.dataPath(update::kDownloadFile), m_installerPath);
}

// Stops both workers without asking which one is running. The state is Idle before the dialog
// closes, so a reject() or closeEvent() that follows finds no work and does not come back here.
void TFAktualizacja::cancel()
{
    m_download.cancel();
    m_check.cancel();
    QFile::remove(m_env.dataPath(update::kDownloadFile));
    m_installerPath.clear();
    setIdle(QString());
    QDialog::reject();
}

// The file is deleted before the notice opens, so a rejected installer does not lie on the disk
// while the user reads. setIdle() has to precede reject(), which would take the Checking state for
// work in progress and go to cancel(), clearing the status text.
void TFAktualizacja::refuse(const QString &notice, const QString &diagnostics)
{
    if (!m_installerPath.isEmpty())
        QFile::remove(m_installerPath);
    m_installerPath.clear();
    setIdle(QStringLiteral("Instalator nie został uruchomiony"));
    m_env.vFunZapiszLog(QStringLiteral("Pobrany instalator nie został uruchomiony:\n") + diagnostics);
    m_env.dialogs().message(notice, kCaption, MsgIcon::Error);
    reject();
}

void TFAktualizacja::checked(InstallerCheck::Outcome outcome, const QString &version, const QString &diagnostics)
{
    // The signed message has served its turn, whatever the verdict.
    QFile::remove(m_env.dataPath(update::kDownloadFile));
    switch (outcome) {
    case InstallerCheck::Outcome::Verified:
        break;
    case InstallerCheck::Outcome::WriteFailed: {
        // Copied because the member is cleared before the message that names the path.
        const QString path = m_installerPath;
        m_installerPath.clear();
        setIdle(QStringLiteral("Instalator nie został uruchomiony"));
        m_env.vFunZglosBlad(QStringLiteral("Błąd zapisu do pliku\n") + path + diagnostics, kCaption);
        reject();
        return;
    }
    case InstallerCheck::Outcome::NotVerified:
    case InstallerCheck::Outcome::TooLarge:
        refuse(kNotVerified, QStringLiteral("Podpis nie został potwierdzony.\n") + diagnostics);
        return;
    }
    // An old installer signed by the maker is genuine too: only the version
    // the signature names keeps it from being offered as a newer one.
    if (version != m_announced.text() || !update::isNewer(m_announced, update::programVersion())) {
        // Reached in two cases: the signed version differs from the announced one, or the
        // announced one is no newer than the running program. The log names both versions, with
        // "brak" when the signature gives none.
        refuse(kWrongVersion, QStringLiteral("Zapowiedziana wersja: ") + m_announced.text() +
                                  QStringLiteral(", podpisana wersja: ") +
                                  (version.isEmpty() ? QStringLiteral("brak") : version));
        return;
    }
    InstallerCheck::Kind kind = InstallerCheck::Kind::Other;
    // On failure prepareInstaller() has already reported the error, removed the file and set Idle,
    // so closing is all that remains.
    if (!prepareInstaller(kind)) {
        reject();
        return;
    }
    bool started = false;
    // An executable is started detached, so that it outlives this program, with its own folder as
    // working directory. Other kinds, packages among them, go to the desktop's handler.
    if (kind == InstallerCheck::Kind::Executable)
        started = QProcess::startDetached(m_installerPath, {}, QFileInfo(m_installerPath).absolutePath());
    else
        started = m_env.platform().openWithDefaultHandler(m_installerPath);
    if (!started) {
        const QString path = m_installerPath;
        QFile::remove(path);
        m_installerPath.clear();
        setIdle(QStringLiteral("Instalator nie został uruchomiony"));
        m_env.vFunZglosBlad(QStringLiteral("Nie można uruchomić instalatora:\n") + path, kCaption);
        reject();
        return;
    }
    // Checking must be left before the callback and accept(): if the callback closes this window,
    // closeEvent() would otherwise cancel instead of closing. The installer file stays, since the
    // started process or handler still needs it.
    m_state = State::Idle;
    Button->setText(QStringLiteral("Zamknij"));
    if (onInstallerStarted)
        onInstallerStarted();
    accept();
}

// Gives the checked content the name and mode its kind needs.
bool TFAktualizacja::prepareInstaller(InstallerCheck::Kind &kind)
{
    QFile file(m_installerPath);
    bool ok = file.open(QIODevice::ReadOnly);
    if (ok) {
        // The kind is judged by the first 64 bytes of the content, not by the file's name. The
        // caller uses it to choose how to start the file.
        kind = InstallerCheck::kindOf(file.read(64));
        file.close();
    }
    // The desktop recognises a package by its name.
    if (ok && kind == InstallerCheck::Kind::DebianPackage) {
        // QFile::rename() does not overwrite, so a package left from an earlier run has to go
        // first. Once renamed, the member takes the new name, and the permissions, the start and
        // any removal apply to that file.
        const QString package = m_installerPath + QStringLiteral(".deb");
        QFile::remove(package);
        ok = file.rename(package);
        if (ok)
            m_installerPath = package;
    }
    // Access for the owner alone; the right to execute is added just for an executable, as a
    // package is merely read by its handler.
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (kind == InstallerCheck::Kind::Executable)
        mode |= QFileDevice::ExeOwner;
    ok = ok && QFile::setPermissions(m_installerPath, mode);
    if (!ok) {
        // Taken before the removal, which is a file operation of its own and could replace the
        // last error.
        const QString code = AppEnv::errorCodeText();
        const QString path = m_installerPath;
        QFile::remove(path);
        m_installerPath.clear();
        setIdle(QStringLiteral("Instalator nie został uruchomiony"));
        m_env.vFunZglosBlad(QStringLiteral("Błąd zapisu do pliku\n") + path + code, kCaption);
    }
    return ok;
}

void TFAktualizacja::reject()
{
    // Escape while it works stops the work.
    if (working())
        cancel();
    else
        QDialog::reject();
}

void TFAktualizacja::closeEvent(QCloseEvent *event)
{
    if (working()) {
        // The event is refused because cancel() closes the dialog itself, after stopping the work
        // and deleting the download.
        event->ignore();
        cancel();
    } else {
        QDialog::closeEvent(event);
    }
}
