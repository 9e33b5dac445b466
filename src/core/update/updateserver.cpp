#include "core/update/updateserver.h"

#include "core/data/settings.h"

#include <QNetworkProxyFactory>

const QString UpdateServer::kHostKey = QStringLiteral("<SERWER AKTUALIZACJI>");
const QString UpdateServer::kDefaultHost = QStringLiteral("www.kestro.pl");
const QString UpdateServer::kVersionPath = QStringLiteral("/kestro/kordaliva/program/2013/kdl_wersja.bin");
const QString UpdateServer::kInstallerPath = QStringLiteral("/kestro/kordaliva/program/2013/kdlsetup.exe");
const QByteArray UpdateServer::kUserAgent = QByteArrayLiteral("UPDATE CHECK");

QString UpdateServer::host()
{
    if (!m_fixedHost.isEmpty())
        return m_fixedHost;
    // Blanks typed around the name are no part of it.
    const QString host = m_settings.strFunWczytajDanaZPlikuUstawien(kHostKey).trimmed();
    return host.isEmpty() ? kDefaultHost : host;
}

QUrl UpdateServer::url(const QString &host, const QString &path)
{
    QUrl url(QStringLiteral("http://") + host + path, QUrl::StrictMode);
    // A setting such as "host/other?x" must not move the request elsewhere on the server.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.path() != path ||
        url.hasQuery() || url.hasFragment())
        return QUrl();
    return url;
}

QNetworkRequest UpdateServer::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A server that stops answering ends the request instead of keeping it open forever.
    request.setTransferTimeout(30000);
    // The answer must come from the server asked: a redirect to another host
    // (or port or scheme) ends the request with an error.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    return request;
}

void UpdateServer::useSystemProxy()
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}
