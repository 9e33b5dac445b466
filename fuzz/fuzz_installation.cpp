// Any bytes as both installation lists, "pliki_katalogi.set" and then
// "inicjalizuj.set", carried out on a fresh program folder and data folder:
// no crash, the user's own file survives the first list, and everything that
// lands in the data folder is a whole copy of its master: no scratch file of
// a failed copy stays behind.
#include "core/data/appenv.h"
#include "core/data/installation.h"
#include "sandbox.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// Counts the reports: a list that stops half way has said why.
class CountingDialogs : public SilentDialogs
{
public:
    int shown = 0;
    MsgAnswer message(const QString &t, const QString &c, MsgIcon i, MsgButtons b) override
    {
        ++shown;
        return SilentDialogs::message(t, c, i, b);
    }
};

const QByteArray kUsersSettings = "<WYKRESKUJ_PUSTE>TRUE\r\n";

// The installed program folder's files, each with a small text of its own.
const char *const kMasters[] = {
    "ustawienia.set",
    "marginesy.set",
    "lista_miast.txt",
    "lista_woj.txt",
    "aktualizacja.gpg",
    "kalibracja/kalibracja_kordaliva_klasaI.set",
    "kalibracja/kalibracja_kordaliva_klasaI_wyr.set",
    "kalibracja/kalibracja_kordaliva_klasaII.set",
    "kalibracja/kalibracja_kordaliva_klasaII_wyr.set",
    "kalibracja/kalibracja_kordaliva_koniec.set",
    "kalibracja/kalibracja_kordaliva_koniec_wyr.set",
    "kalibracja/kalibracja_kordaliva_wywiadowka.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str1.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str2.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str3.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str4.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str5.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str6.set",
    "kalibracja/kalibracja_kordaliva_klasaIa.set",
    "kalibracja/kalibracja_kordaliva_klasaIa_wyr.set",
    "kalibracja/kalibracja_kordaliva_klasaIIa.set",
    "kalibracja/kalibracja_kordaliva_klasaIIa_wyr.set",
    "kalibracja/kalibracja_kordaliva_konieca.set",
    "kalibracja/kalibracja_kordaliva_konieca_wyr.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str1b.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str2b-3b.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str4b.set",
    "kalibracja/kalibracja_kordaliva_arkusz_str6b.set",
    "grafika/sw_str1_prw.bmp",
    "grafika/sw_str1_prw_wyr.bmp",
    "grafika/sw_str2_prw.bmp",
    "grafika/wywiadowka_prw.bmp",
    "grafika/arkusz_pionowa_prw.bmp",
    "grafika/arkusz_pozioma_prw.bmp",
    "grafika/m_p.bmp",
    "grafika/orzel.svg",
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        __builtin_trap();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

[[noreturn]] void finding(const char *what, const QString &path)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(path));
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static SandboxPlatform platform;
    static CountingDialogs dialogs;
    static AppEnv env(platform, dialogs);
    static const QString program = platform.programFolder();
    static const QString dataFolder = sandbox::root() + QStringLiteral("/data");
    static Installation installation(env);

    // Every run starts from a new installation on a new account.
    QDir(program).removeRecursively();
    QDir(dataFolder).removeRecursively();
    for (const char *master : kMasters)
        writeFile(program + u'/' + QLatin1String(master), QByteArray("wzorzec ") + master);
    const QByteArray list(reinterpret_cast<const char *>(data), qsizetype(size));
    writeFile(program + QStringLiteral("/pliki_katalogi.set"), list);
    writeFile(program + QStringLiteral("/inicjalizuj.set"), list);
    writeFile(dataFolder + QStringLiteral("/ustawienia.set"), kUsersSettings);
    env.setDataFolder(dataFolder);

    installation.bFunSprawdzPlikiKatalogi();
    if (readFile(dataFolder + QStringLiteral("/ustawienia.set")) != kUsersSettings)
        finding("the first list replaced the user's file", dataFolder + QStringLiteral("/ustawienia.set"));

    dialogs.shown = 0;
    installation.vFunSprawdzZmanePlikowKatalogow();
    const QString pending = program + QStringLiteral("/inicjalizuj.set");
    if (QFileInfo::exists(pending) && dialogs.shown == 0) {
        // The list stays only when a line failed, and a failed line reports.
        // A folder that cannot be made is reported by its own routine.
        finding("the update list stayed without a report", pending);
    }
    const QString retired = program + QStringLiteral("/inicjalizuj.old");
    if (QFileInfo(retired).isFile() && readFile(retired) != list)
        finding("the retired update list is not the list", retired);

    QDirIterator files(dataFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString relative = path.mid(dataFolder.size() + 1);
        if (relative == QLatin1String("logi.txt") || relative == QLatin1String("ustawienia.set"))
            continue;
        // The update list itself may have been copied before it was retired.
        const QString master = program + u'/' + relative;
        const bool same = relative == QLatin1String("inicjalizuj.set")
                              ? readFile(path) == list
                              : QFileInfo(master).isFile() && readFile(master) == readFile(path);
        if (!same)
            finding("a file in the data folder is no copy of its master", path);
    }
    return 0;
}
