#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>

class Settings;

// The maker's update server: a plain HTTP server with the version file and
// the installer under fixed paths. Its host is a setting.
class UpdateServer
{
public:
    explicit UpdateServer(Settings &settings) : m_settings(settings) {}

    static const QString kHostKey;        // "<SERWER AKTUALIZACJI>"
    static const QString kDefaultHost;    // "www.kestro.pl"
    static const QString kVersionPath;    // "/kestro/kordaliva/program/2013/kdl_wersja.bin"
    static const QString kInstallerPath;  // "/kestro/kordaliva/program/2013/kdlsetup.exe"
    static const QByteArray kUserAgent;   // "UPDATE CHECK"

    // Asks this host ("name" or "name:port") instead of the one of the settings.
    void setHost(const QString &host) { m_fixedHost = host; }
    // The setting without blanks around it, or the maker's host when it is empty or absent.
    QString host();

    QUrl versionUrl() { return url(host(), kVersionPath); }
    QUrl installerUrl() { return url(host(), kInstallerPath); }
    // http://host/path; an invalid address when host is more than a name and a port.
    static QUrl url(const QString &host, const QString &path);
    // A GET request as both requests are made: the agent name, no cache,
    // redirects followed only on the same server.
    static QNetworkRequest request(const QUrl &url);

    // Requests go through the proxy of the system's settings.
    static void useSystemProxy();

private:
    Settings &m_settings;
    QString m_fixedHost;
};
