#include "core/data/association.h"

#include "core/data/appenv.h"
#include "core/data/settings.h"
#include "platform/platform.h"

const char *const FileAssociation::kNoRightsMessage =
    "Program został uruchomiony bez uprawnień administratora.\n"
    "Brak możliwości ustawiena skojarzenia plików z programem.";

bool FileAssociation::bFunCzyAdministrator()
{
    return m_env.platform().canRegisterFileType();
}

void FileAssociation::vFunUstawSkojarzenie()
{
    // The package's registration serves every user; one of the user's own
    // would only shadow it (and outlive the package).
    if (m_env.platform().fileTypeRegisteredSystemWide())
        return;
    if (m_settings.strFunWczytajDanaZPlikuUstawien(Settings::kRegisterFileType) == QLatin1String("FALSE"))
        return;
    if (!bFunCzyAdministrator()) {
        const QString text = QString::fromUtf8(kNoRightsMessage);
        m_env.dialogs().message(text, QString(), MsgIcon::Error, MsgButtons::Ok);
        m_env.vFunZapiszLog(text);
        return;
    }
    Platform &platform = m_env.platform();
    if (!platform.registerFileType(platform.executablePath(), m_env.programPath(QStringLiteral("kordaliva.svg")))) {
        // Left unmarked, so the next start tries again.
        m_env.vFunZapiszLog(QStringLiteral("Funkcja: vFunUstawSkojarzenie()\n\n") +
                            QStringLiteral("Błąd zapisu skojarzenia plików *.kdl z programem.") +
                            AppEnv::errorCodeText());
        return;
    }
    m_settings.bFunZapiszDanaDoPlikuUstawien(Settings::kRegisterFileType, QStringLiteral("FALSE"));
}
