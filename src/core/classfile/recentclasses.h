#pragma once

#include <QString>
#include <QStringList>

class Settings;

// The class files opened last, newest first, kept in the settings file on
// one line, "<OSTATNIE KLASY>" and the paths each after a ">": a kept path
// never holds one, and an open rewrites the file once.
namespace recentclasses {

inline constexpr int kMax = 8;
// "TRUE"/"FALSE"; a start without a file named reopens the newest class unless it is "FALSE".
inline const QString kReopenKey = QStringLiteral("<OTWIERAJ OSTATNIA KLASE>");

inline const QString kKey = QStringLiteral("<OSTATNIE KLASY>");

// The settings file holds one line a value in its code page: a path it
// cannot hold, or one with the key's brackets, is never kept.
bool canKeep(const QString &path);

// The list with path first, once, at most kMax long.
QStringList withFirst(QStringList list, const QString &path);
QStringList without(QStringList list, const QString &path);

QStringList load(Settings &settings);
void store(Settings &settings, const QStringList &list);

bool reopenAtStart(Settings &settings);
void setReopenAtStart(Settings &settings, bool reopen);

}  // namespace recentclasses
