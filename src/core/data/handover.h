#pragma once

#include <QByteArray>
#include <QString>

// What a later start of the program sends to the running one: the path of its
// class file (absolute, or empty to ask only for the window) in UTF-8, and a
// line end.
namespace handover {

constexpr qint64 kLongestRequest = 64 * 1024;

QByteArray request(const QString &path);

enum class Parsed { Incomplete, Invalid, Complete };
// What the bytes received so far hold; path is set with Complete. Anything
// but one line with an absolute path or nothing is not a request of ours.
Parsed parseRequest(const QByteArray &received, QString *path);

}  // namespace handover
