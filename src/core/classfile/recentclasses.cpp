/*
 * Turns the settings line of paths into a list of at most kMax distinct files and back. The list
 * functions work on copies, so a change lasts only once the result goes to store.
 */
#include "core/classfile/recentclasses.h"

#include "core/data/codepage.h"
#include "core/data/settings.h"

#include <QDir>
#include <QFileInfo>

namespace recentclasses {

namespace {
// One file reached by two spellings ("a/../b", a link) is one class.
QString sameFile(const QString &path)
{
    // Empty when the file does not exist, so a missing class is compared by its cleaned absolute
    // path.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}
}  // namespace

bool canKeep(const QString &path)
{
    return !path.isEmpty() && cp1250::canEncode(path) && !path.contains(u'<') && !path.contains(u'>') &&
           !path.contains(u'\n') && !path.contains(u'\r');
}

QStringList without(QStringList list, const QString &path)
{
    const QString same = sameFile(path);
    list.removeIf([&](const QString &kept) { return sameFile(kept) == same; });
    return list;
}

QStringList withFirst(QStringList list, const QString &path)
{
    if (!canKeep(path))
        return list;
    // Removing it first moves a reopened class to the front: with 8 kept, reopening one leaves 8,
    // while a new one makes 9 and the last drops off.
    list = without(std::move(list), path);
    list.prepend(path);
    while (list.size() > kMax)
        list.removeLast();
    return list;
}

QStringList load(Settings &settings)
{
    QStringList list;
    for (const QString &path : settings.strFunWczytajDanaZPlikuUstawien(kKey).split(u'>', Qt::SkipEmptyParts)) {
        // An unchanged size means no path already taken names this file, so the newer spelling
        // stays.
        if (list.size() < kMax && canKeep(path) && without(list, path).size() == list.size())
            list << path;
    }
    return list;
}

void store(Settings &settings, const QStringList &list)
{
    settings.bFunZapiszDanaJesliZmieniona(kKey, list.join(u'>'));
}

bool reopenAtStart(Settings &settings)
{
    // Any value but exactly FALSE counts as yes.
    return settings.strFunWczytajDanaZPlikuUstawien(kReopenKey) != QLatin1String("FALSE");
}

void setReopenAtStart(Settings &settings, bool reopen)
{
    settings.bFunZapiszDanaJesliZmieniona(kReopenKey, reopen ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

}  // namespace recentclasses
