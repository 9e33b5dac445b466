/*
 * Reduces gpgv's status output to one verdict. A first pass sorts the lines into one record per
 * signature, each line applying to the newest record; a second pass requires every record to be
 * good, valid and not bad, and collects the version notation. Any doubt about a signature returns
 * the default result, which is not valid and has no version.
 */
#include "core/update/gpgvstatus.h"

#include <QList>

#include <optional>

namespace update {

namespace {
struct Signature
{
    bool good = false;
    bool valid = false;
    bool bad = false;
    // Notations by name as they come; data may be split over several lines.
    QList<std::pair<QByteArray, QByteArray>> notations;
};

// Matches the whole first word: "GOODSIGX" is not GOODSIG. The size comparison must come before
// at(), which may not be called past the end.
bool isKeyword(const QByteArray &line, const char *keyword)
{
    const QByteArray k(keyword);
    return line.startsWith(k) && (line.size() == k.size() || line.at(k.size()) == ' ');
}
}  // namespace

GpgvStatus readGpgvStatus(const QByteArray &status)
{
    static const QByteArray prefix("[GNUPG:] ");
    QList<Signature> signatures;
    bool badOutside = false;
    for (QByteArray line : status.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.startsWith(prefix))
            continue;
        line = line.mid(prefix.size());
        if (isKeyword(line, "NEWSIG")) {
            signatures.append(Signature());
            continue;
        }
        // gpgv older than 2.1 starts no block with NEWSIG.
        if (signatures.isEmpty() && (isKeyword(line, "GOODSIG") || isKeyword(line, "BADSIG") ||
                                     isKeyword(line, "ERRSIG") || isKeyword(line, "EXPSIG") ||
                                     isKeyword(line, "EXPKEYSIG") || isKeyword(line, "REVKEYSIG")))
            signatures.append(Signature());
        // The mark is never cleared, so a GOODSIG in the same block cannot outweigh it. Before any
        // block there is no record to mark, and badOutside then fails the whole result.
        if (isKeyword(line, "BADSIG") || isKeyword(line, "ERRSIG") || isKeyword(line, "EXPSIG") ||
            isKeyword(line, "EXPKEYSIG") || isKeyword(line, "REVKEYSIG") || isKeyword(line, "NO_PUBKEY") ||
            isKeyword(line, "NODATA") || isKeyword(line, "BADMDC") || isKeyword(line, "DECRYPTION_FAILED")) {
            if (signatures.isEmpty())
                badOutside = true;
            else
                signatures.last().bad = true;
            continue;
        }
        if (signatures.isEmpty())
            continue;
        Signature &s = signatures.last();
        if (isKeyword(line, "GOODSIG")) {
            s.good = true;
        } else if (isKeyword(line, "VALIDSIG")) {
            s.valid = true;
        } else if (isKeyword(line, "NOTATION_NAME")) {
            // 14 skips the keyword's 13 characters and the space; NOTATION_DATA has the same
            // length.
            s.notations.append({line.mid(14), QByteArray()});
        } else if (isKeyword(line, "NOTATION_DATA")) {
            if (s.notations.isEmpty())
                s.bad = true;  // data without a name: not gpgv's own output
            else
                s.notations.last().second += line.mid(14);
        }
    }

    GpgvStatus result;
    if (signatures.isEmpty() || badOutside)
        return result;
    std::optional<QByteArray> version;
    bool conflict = false;
    for (const Signature &s : std::as_const(signatures)) {
        if (!s.good || !s.valid || s.bad)
            return result;
        for (const auto &[name, data] : s.notations) {
            if (name != kVersionNotation)
                continue;
            // gpgv escapes the data as %XX.
            const QByteArray value = QByteArray::fromPercentEncoding(data);
            // Signatures naming "1.2" and "1.3" set conflict, and a later "1.3" does not clear it.
            // The result stays valid but carries no version.
            if (version && *version != value)
                conflict = true;
            version = value;
        }
    }
    result.valid = true;
    if (version && !conflict)
        result.version = QString::fromUtf8(*version);
    return result;
}

}  // namespace update
