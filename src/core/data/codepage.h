#pragma once

#include <QByteArray>
#include <QString>

// Every file the program reads or writes is single-byte Windows-1250 text.
namespace cp1250 {

// True when the toolkit can convert Windows-1250 both ways for all 256 bytes.
bool isAvailable();

QString decode(const QByteArray &bytes);

// Converts text to Windows-1250. A character the code page cannot hold makes
// the result unusable: ok is set to false and badChar holds the first one.
QByteArray encode(const QString &text, bool *ok = nullptr, QChar *badChar = nullptr);

// Like encode, but a character the code page cannot hold becomes "?": for
// diagnostics only, never for user data.
QByteArray encodeReplacing(const QString &text);

// True when every character of text has a place in the code page.
bool canEncode(const QString &text);

// "U+0410": how an offending character is named in messages.
QString describe(QChar c);

// A lower-case Polish letter as its base letter ("ą" is "a", "ż" is "z"); any other character as it is.
QChar baseLetter(QChar c);

}  // namespace cp1250
