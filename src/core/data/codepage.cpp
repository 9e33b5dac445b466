#include "core/data/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace cp1250 {

namespace {
constexpr char kName[] = "windows-1250";
}

bool isAvailable()
{
    QStringDecoder dec(kName);
    QStringEncoder enc(kName);
    if (!dec.isValid() || !enc.isValid())
        return false;
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = dec(all);
    if (dec.hasError() || text.size() != 256)
        return false;
    const QByteArray back = enc(text);
    return !enc.hasError() && back == all;
}

QString decode(const QByteArray &bytes)
{
    // One byte is one character: a table read once from the system's decoder
    // decodes a class file many times faster than the decoder itself.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QByteArray all(256, '\0');
        for (int i = 0; i < 256; ++i)
            all[i] = char(i);
        QStringDecoder dec(kName);
        const QString text = dec(all);
        for (int i = 0; i < 256; ++i)
            t[size_t(i)] = text.size() == 256 ? text[i].unicode() : char16_t(i);
        return t;
    }();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    for (const char c : bytes)
        *to++ = table[uchar(c)];
    return out;
}

QByteArray encode(const QString &text, bool *ok, QChar *badChar)
{
    QStringEncoder enc(kName);
    QByteArray out = enc(text);
    const bool good = !enc.hasError();
    if (ok)
        *ok = good;
    if (!good && badChar) {
        *badChar = QChar();
        for (QChar c : text) {
            QStringEncoder one(kName);
            const QByteArray probe = one(QString(c));
            Q_UNUSED(probe);
            if (one.hasError()) {
                *badChar = c;
                break;
            }
        }
    }
    return out;
}

QByteArray encodeReplacing(const QString &text)
{
    bool ok = true;
    QByteArray out = encode(text, &ok);
    if (ok)
        return out;
    QString cleaned;
    cleaned.reserve(text.size());
    for (QChar c : text)
        cleaned += canEncode(QString(c)) ? c : QChar(u'?');
    return encode(cleaned);
}

bool canEncode(const QString &text)
{
    bool ok = false;
    encode(text, &ok);
    return ok;
}

QString describe(QChar c)
{
    return QStringLiteral("U+") + QStringLiteral("%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
}

QChar baseLetter(QChar c)
{
    switch (c.unicode()) {
    case u'ą': return u'a';
    case u'ć': return u'c';
    case u'ę': return u'e';
    case u'ł': return u'l';
    case u'ń': return u'n';
    case u'ó': return u'o';
    case u'ś': return u's';
    case u'ź': case u'ż': return u'z';
    default: return c;
    }
}

}  // namespace cp1250
