/*
 * Changes calibration files on disk: one object's line, the style of a whole group, or the
 * complete file from its master copy. Both edits take the same path: read all lines, build the new
 * list, encode it, write it to a scratch file in the data folder and swap that in with one rename.
 * The restore instead finds its file by index in formattingTypes(), asks, deletes and copies. File
 * errors are reported through AppEnv before false is returned.
 */
#include "core/render/calibrationfile.h"

#include "core/data/appenv.h"
#include "core/data/linefile.h"
#include "platform/platform.h"

#include <QFile>

namespace calibration {

namespace {

const QString kGroupFunction = QStringLiteral("Funkcja: vFunZastosujGrupowo()\n\n");

// The file comes from the catalogue entry of the document, the same one PageRenderer reads when it
// draws, so the two cannot drift apart.
FormattingType type(const char *item, const char *nameLine, DocId document)
{
    return {QString::fromUtf8(item), QString::fromUtf8(nameLine), catalogue::type(document).calibrationFile, document};
}

// The single-entry reports write the code after " :" rather than ": ".
QString spacedErrorCode()
{
    // Takes the error code at the moment of the call, so it has to run before anything else can
    // change that code.
    return QStringLiteral("\nKod błędu :") + QString::number(platform::lastErrorCode());
}

// The tail of a line after its rectangle, in the order formatLine() writes it. It has no comma in
// front, because the part kept by afterFourthComma() already ends with one.
QString styleFields(const CalibrationEntry &s)
{
    const QChar c = u',';
    return s.fontName + c + QString::number(s.fontSize) + c + QString::number(s.alignment) + c +
           QString::number(s.bold) + c + QString::number(s.italic) + c + QString::number(s.underline) + c +
           QString::number(s.strikeOut);
}

// Position just after the fourth ","; -1 when the line has fewer.
qsizetype afterFourthComma(const QString &line)
{
    // Starting at -1 makes the first search begin at 0. In "<A>1,2,3,4,Arial,10" the fourth comma
    // is at 10, the result is 11, and left(11) is "<A>1,2,3,4,".
    qsizetype at = -1;
    for (int i = 0; i < 4; ++i) {
        at = line.indexOf(u',', at + 1);
        if (at < 0)
            return -1;
    }
    return at + 1;
}

}  // namespace

// Built once, on the first call. A type's position is the typeIndex the restore functions take, so
// inserting or reordering rows changes what an existing index means.
const std::array<FormattingType, kFormattingTypeCount> &formattingTypes()
{
    using enum DocId;
    static const std::array<FormattingType, kFormattingTypeCount> types{{
        type("Świadectwo dla klasy I", "Kordaliva klasa I", Klasa1),
        type("Świadectwo dla klasy I MEN-I/17a/2", "Kordaliva klasa I MEN-I/17a/2", Klasa1a),
        type("Świadectwo dla klasy I z wyr.", "Kordaliva klasa I z wyr.", Klasa1wyr),
        type("Świadectwo dla klasy I z wyr. MEN-I/17a-w/2", "Kordaliva klasa I z wyr. MEN-I/17a-w/2", Klasa1awyr),
        type("Świadectwo dla klasy II", "Kordaliva klasa II", Klasa2),
        type("Świadectwo dla klasy II MEN-I/17a/2", "Kordaliva klasa II MEN-I/17a/2", Klasa2a),
        type("Świadectwo dla klasy II z wyr.", "Kordaliva klasa II z wyr.", Klasa2wyr),
        type("Świadectwo dla klasy II z wyr. MEN-I/17a-w/2", "Kordaliva klasa II z wyr. MEN-I/17a-w/2", Klasa2awyr),
        type("Świadectwo ukończenia", "Kordaliva koniec", Koniec),
        type("Świadectwo ukończenia MEN-I/18a/2", "Kordaliva koniec MEN-I/18a/2", Konieca),
        type("Świadectwo ukończenia z wyr.", "Kordaliva koniec z wyróżnieniem", Koniecwyr),
        type("Świadectwo ukończenia z wyr. MEN-I/18a-w/2", "Kordaliva koniec z wyróżnieniem MEN-I/18a-w/2", Koniecawyr),
        type("Wywiadówka", "Wywiadówka", Wywiadowka),
        type("Arkusz ocen str 1", "Arkusz ocen str 1", ArkuszStr1),
        type("Arkusz ocen str 1 MEN-I/45b/2", "Arkusz ocen str 1 MEN-I/45b/2", ArkuszStr1b),
        type("Arkusz ocen str 2", "Arkusz ocen str 2", ArkuszStr2),
        type("Arkusz ocen str 2 MEN-I/45b/2", "Arkusz ocen str 2 MEN-I/45b/2", ArkuszStr2b),
        type("Arkusz ocen str 3", "Arkusz ocen str 3", ArkuszStr3),
        type("Arkusz ocen str 3 MEN-I/45b/2", "Arkusz ocen str 3 MEN-I/45b/2", ArkuszStr3b),
        type("Arkusz ocen str 4", "Arkusz ocen str 4", ArkuszStr4),
        type("Arkusz ocen str 5", "Arkusz ocen str 5", ArkuszStr5),
        type("Arkusz ocen str 6", "Arkusz ocen str 6", ArkuszStr6),
        type("Arkusz ocen str 6 MEN-I/45b/2", "Arkusz ocen str 6 MEN-I/45b/2", ArkuszStr6b),
        type("Arkusz ocen str 4 MEN-I/45b/2", "Arkusz ocen str 4 MEN-I/45b/2", ArkuszStr4b),
    }};
    return types;
}

// All lines with the entry's name are replaced, should it occur more than once. If none has it,
// nothing is added and the result is still true.
bool bFunZapiszWpisKalibracji(AppEnv &env, const CalibrationEntry &entry, const QString &path)
{
    const QString tmpPath = env.dataPath(QStringLiteral("temp.tmp"));
    auto writeFailed = [&] {
        env.vFunZglosBlad(QStringLiteral("Błąd podczas próby otwarcia pliku do zapisu\n") + tmpPath +
                          spacedErrorCode());
        return false;
    };

    QFile scratch(tmpPath);
    // Cleared so that a code in the message belongs to this open and not to some earlier failure.
    platform::clearLastError();
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return writeFailed();
    QStringList lines;
    // Read whole: a line of any length is kept.
    if (!linefile::read(path, &lines)) {
        env.vFunZglosBlad(QStringLiteral("Błąd podczas próby otwarcia pliku do odczytu\n") + path +
                          spacedErrorCode());
        return false;
    }

    const QString newLine = formatLine(entry);
    QStringList out;
    out.reserve(lines.size());
    QString name;
    for (const QString &line : std::as_const(lines)) {
        if (line.isEmpty())
            continue;
        // The object's own line by its whole name, as drawing reads it: many
        // names are part of others ("GRAFIKA: RAMKA" of every grid cell).
        const bool own = lineName(line, &name) && name == entry.name;
        // A line without ">" is kept. For such a line name still holds the previous line's text,
        // so lineName() has to be tested before the comparison.
        out.append(own ? newLine : line);
    }

    bool encodable = true;
    QChar bad;
    const QByteArray bytes = linefile::join(out, &encodable, &bad);
    // Checked before a byte is written: a character the file cannot hold ends the save with the
    // calibration file unchanged and the scratch file empty.
    if (!encodable) {
        env.vFunZglosBlad(linefile::badCharacterMessage(bad));
        return false;
    }
    platform::clearLastError();
    // flush() hands the buffered bytes to the system here, so a full disk shows up while the old
    // file is still in place, not later in close().
    if (scratch.write(bytes) != bytes.size() || !scratch.flush())
        return writeFailed();
    // Closed before the rename, since some systems refuse to move a file that is still open.
    scratch.close();

    // One rename puts the complete new file in place; until then the old one stays.
    if (!env.platform().replaceFile(tmpPath, path)) {
        env.vFunZglosBlad(QStringLiteral("Błąd podczas próby zastąpienia pliku\nCel: ") + path +
                          QStringLiteral("\nŹródło: ") + tmpPath + AppEnv::errorCodeText());
        return false;
    }
    return true;
}

// ZMIENNA wins if a name holds both words, and with onePage set even a "_STR2" name counts as page
// 1.
int groupOf(const QString &name, bool onePage)
{
    const bool variable = name.contains(QLatin1String("ZMIENNA"));
    if (!variable && !name.contains(QLatin1String("STALY")))
        return -1;
    int page = 0;
    if (onePage || name.contains(QLatin1String("_STR1")))
        page = 1;
    else if (name.contains(QLatin1String("_STR2")))
        page = 2;
    if (page == 0)
        return -1;
    // Kind gives 0 or 2 and page adds 0 or 1: a STALY name with _STR1 is 2 + 0 = 2, a ZMIENNA name
    // with _STR2 is 0 + 1 = 1.
    return (variable ? 0 : 2) + (page == 2 ? 1 : 0);
}

// Unlike the single-entry save this keeps empty lines: they have no name, so they pass through
// with the others that are not of the group.
bool bFunZastosujGrupowo(AppEnv &env, const QString &path, int group, const CalibrationEntry &style, bool onePage)
{
    // -1 must not get through: groupOf() returns it for frames, graphics and dotted lines, which
    // would then all match and be restyled.
    if (group < 0 || group >= kGroupCount)
        return false;

    QStringList lines;
    if (!linefile::read(path, &lines)) {
        env.vFunZglosBlad(QStringLiteral("Błąd otwarcia pliku do odczytu\n") + path + AppEnv::errorCodeText());
        return false;
    }
    const QString posPath = env.dataPath(QStringLiteral("pos.tmp"));
    auto writeFailed = [&] {
        env.vFunZglosBlad(kGroupFunction + QStringLiteral("Błąd otwarcia pliku do zapisu\n") + posPath +
                          AppEnv::errorCodeText());
        return false;
    };
    QFile scratch(posPath);
    platform::clearLastError();
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return writeFailed();

    const QString fields = styleFields(style);
    QStringList out;
    out.reserve(lines.size());
    QString name;
    for (const QString &line : std::as_const(lines)) {
        if (!lineName(line, &name) || groupOf(name, onePage) != group) {
            out.append(line);
            continue;
        }
        // Name and rectangle stay, the style is the group's.
        const qsizetype cut = afterFourthComma(line);
        // With the style Times, 14, centred, bold, the line "<X>10,20,200,40,Arial,12,0,0,0,0,0"
        // becomes "<X>10,20,200,40,Times,14,1,1,0,0,0".
        if (cut >= 0)
            out.append(line.left(cut) + fields);
    }

    bool encodable = true;
    QChar bad;
    const QByteArray bytes = linefile::join(out, &encodable, &bad);
    if (!encodable) {
        env.vFunZglosBlad(kGroupFunction + linefile::badCharacterMessage(bad));
        return false;
    }
    platform::clearLastError();
    if (scratch.write(bytes) != bytes.size() || !scratch.flush())
        return writeFailed();
    scratch.close();

    if (!env.platform().replaceFile(posPath, path)) {
        env.vFunZglosBlad(kGroupFunction + QStringLiteral("Błąd podczas próby zastąpienia pliku\nCel: ") + path +
                          QStringLiteral("\nŹródło: ") + posPath + AppEnv::errorCodeText());
        return false;
    }
    return true;
}

// An index outside the table gives an empty text.
QString restoreQuestion(int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= kFormattingTypeCount)
        return {};
    return QStringLiteral("Czy na pewno chcesz przywrócić orginalne ustawienia kalibracji dla świadectw\n") +
           formattingTypes()[typeIndex].nameLine + QStringLiteral("\n\n");
}

// The index is checked before the question, because the table is then read without a bounds check.
// A No also returns false, but with no message.
bool bFunPrzywrocKalibracje(AppEnv &env, int typeIndex)
{
    if (typeIndex < 0 || typeIndex >= kFormattingTypeCount)
        return false;
    if (!env.dialogs().ask(restoreQuestion(typeIndex), QStringLiteral("Reset"), MsgIcon::Question))
        return false;

    // The same relative path leads to the working copy in the data folder and to the master in the
    // program folder. Types that share a file are therefore restored together.
    const QString &relative = formattingTypes()[typeIndex].file;
    const QString working = env.dataPath(relative);
    const QString master = env.programPath(relative);
    // A working file that cannot be deleted makes the copy below fail, which is reported.
    env.platform().removeFile(working);
    if (!env.platform().copyFile(master, working, false)) {
        env.vFunZglosBlad(QStringLiteral("Funkcja: PrzywrocUstawieniaButtonClick()\n\n") +
                              QStringLiteral("Błąd kopiowania pliku\nCel: ") + working + QStringLiteral("\nŹródło: ") +
                              master + AppEnv::errorCodeText(),
                          QStringLiteral("Bład"), MsgIcon::Error);
        return false;
    }
    return true;
}

}  // namespace calibration
