/*
 * Fetches the small version file from the update server, compares it with the program's own
 * version and leads the user on to the update. start() sends the request and ties the reply's
 * signals and a deadline to one handler, which acts once and passes the result to answered(). That
 * either ends the check, with a message when it was started by hand, or goes on to newerVersion(),
 * which asks the user and calls the hooks set from outside. What belongs to one check lives in its
 * reply and lambdas, so checks may overlap.
 */
#include "ui/update/updatecheck.h"

#include "core/data/appenv.h"
#include "core/update/updateserver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <memory>

using update::Version;

const QString UpdateCheck::kCaption = QStringLiteral("Aktualizacja");

UpdateCheck::UpdateCheck(AppEnv &env, UpdateServer &server, QNetworkAccessManager &network, QObject *parent)
    : QObject(parent), m_env(env), m_server(server), m_network(network)
{
}

void UpdateCheck::start(bool manual)
{
    QNetworkReply *reply = m_network.get(UpdateServer::request(m_server.versionUrl()));
    // A child of the reply, so it is deleted along with it.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // Only a success status with exactly the 12 bytes of the version file is
    // an answer: an error page, or a login page that a network puts in the
    // way, is none.
    auto handled = std::make_shared<bool>(false);
    // The connections each hold a copy of this lambda, so the flag is shared between them:
    // whichever of finish, deadline or early refusal comes first decides, and later calls return
    // at once.
    auto handle = [this, reply, deadline, manual, handled](bool ok) {
        if (*handled)
            return;
        *handled = true;
        // Must come before abort(), which makes the reply emit finished() again.
        reply->disconnect(this);
        deadline->stop();
        deadline->disconnect(this);
        // One byte more than wanted is asked for: a longer body yields 13 bytes and fails the size
        // test below, where reading just 12 would let it pass.
        const QByteArray body = ok ? reply->read(kVersionFileSize + 1) : QByteArray();
        reply->abort();
        reply->deleteLater();
        answered(ok && body.size() == kVersionFileSize, body, manual);
        // Emitted after answered() has returned, so after the user has replied to its questions.
        emit ended();
    };
    // Refuses as soon as the answer cannot be the version file. A redirect
    // is left to the request's policy and judged by where it ends.
    auto early = [reply, handle] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid() && status.toInt() >= 300 && status.toInt() <= 399)
            return;
        // A missing length is no ground for refusal; then the bytes that have arrived decide. With
        // a declared length of 512 the check ends without waiting for the body.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) ||
            (length.isValid() && length.toLongLong() != kVersionFileSize) ||
            reply->bytesAvailable() > kVersionFileSize)
            // Not inside the reply's own signal: aborting there upsets it.
            QTimer::singleShot(0, reply, [handle] { handle(false); });
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, early);
    connect(reply, &QNetworkReply::readyRead, this, early);
    connect(reply, &QNetworkReply::finished, this, [reply, handle] {
        // Without an HTTP status this is 0, which counts as a failure.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        handle(reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299);
    });
    connect(deadline, &QTimer::timeout, this, [handle] { handle(false); });
    deadline->start(deadlineMs);
}

void UpdateCheck::answered(bool ok, const QByteArray &versionFile, bool manual)
{
    if (!ok) {
        if (manual)
            m_env.dialogs().message(QStringLiteral("Błąd podczas próby połączenia z internetem"), kCaption,
                                    MsgIcon::Warning);
        return;
    }
    // The size has been checked, the content has not: what the 12 bytes mean is left to
    // readVersionFile().
    const Version program = update::programVersion();
    const Version server = update::readVersionFile(versionFile);
    if (update::isNewer(server, program)) {
        newerVersion(server);
        return;
    }
    if (manual)
        m_env.dialogs().message(QStringLiteral("Aktualna wersja programu to: ") + program.text() +
                                    QStringLiteral("\nWersja dostępna na serwerze to: ") + server.text() +
                                    QStringLiteral("\n\nBrak nowej wersji do pobrania."),
                                QString(), MsgIcon::None);
}

void UpdateCheck::newerVersion(const Version &server)
{
    const Version program = update::programVersion();
    if (!m_env.dialogs().ask(QStringLiteral("Aktualna wersja programu to: ") + program.text() +
                                 QStringLiteral("\nWersja dostępna na serwerze to: ") + server.text() +
                                 QStringLiteral("\n\nCzy chcesz pobrać nową wersje programu ?"),
                             QStringLiteral("Nowa wersja"), MsgIcon::Question))
        return;
    // The hooks are optional. The versions are passed on before the test for unsaved data, and
    // handOver comes last, as it lets the download begin.
    if (showVersions)
        showVersions(program, server);
    // Without this hook the class counts as having no unsaved changes.
    if (modified && modified()) {
        m_env.dialogs().message(QStringLiteral("Przed aktualizacją programu zapisz dane") + QChar(7) +
                                    QStringLiteral(" a następnie uruchom aktualizację.\n"
                                                   "Pomoc->Sprawdź czy jest nowa wersja"),
                                QStringLiteral("Zapisz dane"), MsgIcon::None);
        return;
    }
    if (handOver)
        handOver();
}
