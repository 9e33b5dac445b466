#include "ui/update/updatecheck.h"

#include "core/data/appenv.h"
#include "core/update/updateserver.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

using update::Version;

const QString UpdateCheck::kCaption = QStringLiteral("Aktualizacja");

UpdateCheck::UpdateCheck(AppEnv &env, UpdateServer &server, QNetworkAccessManager &network, QObject *parent)
    : QObject(parent), m_env(env), m_server(server), m_network(network)
{
}

void UpdateCheck::start(bool manual)
{
    QNetworkReply *reply = m_network.get(UpdateServer::request(m_server.versionUrl()));
    // The first 12 bytes are all the check reads: it need not wait for more.
    auto handle = [this, reply, manual] {
        reply->disconnect(this);
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool failed = !status.isValid() && reply->error() != QNetworkReply::NoError;
        const QByteArray head = reply->read(12);
        reply->abort();
        reply->deleteLater();
        answered(failed, status.toInt(), head, manual);
        emit ended();
    };
    connect(reply, &QNetworkReply::readyRead, this, [reply, handle] {
        if (reply->bytesAvailable() >= 12)
            handle();
    });
    connect(reply, &QNetworkReply::finished, this, handle);
}

void UpdateCheck::answered(bool failed, int status, const QByteArray &head, bool manual)
{
    if (failed) {
        // No answer from the server at all.
        if (manual)
            m_env.dialogs().message(QStringLiteral("Błąd podczas próby połączenia z internetem"), kCaption,
                                    MsgIcon::Warning);
        return;
    }
    if (status == 404 || status == 500)
        return;
    const Version program = update::programVersion();
    const Version server = update::readVersionFile(head);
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
    if (showVersions)
        showVersions(program, server);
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
