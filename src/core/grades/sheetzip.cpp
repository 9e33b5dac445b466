/*
 * Opens a workbook's bytes as a zip package in memory, tells the XLSX layout from the ODS one by
 * the parts it holds, and hands the open package to the matching reader. Parts are unpacked by one
 * bounded routine, whose failures become messages for the user.
 */
#include "core/grades/sheetzip.h"

#include <quazipfile.h>
#include <quazipfileinfo.h>

namespace sheetfile::detail {

// m_buffer keeps a pointer to m_bytes and m_zip one to m_buffer, so the members must stay declared
// in this order.
ZipParts::ZipParts(const QByteArray &bytes)
    : m_bytes(bytes)
    , m_buffer(&m_bytes)
    , m_zip(&m_buffer)
{
    m_open = m_buffer.open(QIODevice::ReadOnly) && m_zip.open(QuaZip::mdUnzip);
}

bool ZipParts::has(const QString &name)
{
    // Package part names are compared without case.
    return m_open && m_zip.setCurrentFile(name, QuaZip::csInsensitive);
}

ZipParts::Result ZipParts::read(const QString &name, QByteArray *out, qint64 limit)
{
    out->clear();
    if (!has(name))
        return Result::Missing;
    // has() made this entry the package's current file; the header read here and the QuaZipFile
    // below both work on it.
    QuaZipFileInfo64 info;
    if (!m_zip.getCurrentFileInfo(&info))
        return Result::Broken;
    if (info.flags & 1)
        return Result::Encrypted;
    // The header's size is only a first check: the data may unpack to more.
    if (info.uncompressedSize > quint64(limit))
        return Result::TooBig;
    QuaZipFile file(&m_zip);
    if (!file.open(QIODevice::ReadOnly))
        return Result::Broken;
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0) {
            file.close();
            out->clear();
            return Result::Broken;
        }
        if (n == 0)
            break;
        // Tested before the append, so out never grows past limit, whatever the header claimed.
        if (out->size() + n > limit) {
            file.close();
            out->clear();
            return Result::TooBig;
        }
        out->append(chunk, n);
    }
    file.close();
    // The checksum verdict comes with closing the entry, so the error is asked for after close().
    if (file.getZipError() != UNZ_OK || quint64(out->size()) != info.uncompressedSize) {
        out->clear();
        return Result::Broken;
    }
    return Result::Ok;
}

QString problemOf(ZipParts::Result result)
{
    switch (result) {
    case ZipParts::Result::TooBig:
        return kUnpackedTooBig;
    case ZipParts::Result::Encrypted:
        return kPassword;
    default:
        return kCorrupt;
    }
}

Sheet readZip(const QByteArray &bytes)
{
    ZipParts zip(bytes);
    if (!zip.isOpen())
        return Sheet { kCorrupt, {}, {} };
    if (zip.has(QStringLiteral("xl/workbook.xml")))
        return readXlsx(zip);
    if (zip.has(QStringLiteral("content.xml"))) {
        QByteArray mimetype;
        const ZipParts::Result r = zip.read(QStringLiteral("mimetype"), &mimetype, 256);
        if (r == ZipParts::Result::Ok
            && mimetype.trimmed() == QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet"))
            return readOds(zip);
        // A missing or overlong mimetype just means another kind of package and falls through to
        // kNotTable.
        if (r != ZipParts::Result::Ok && r != ZipParts::Result::Missing && r != ZipParts::Result::TooBig)
            return Sheet { problemOf(r), {}, {} };
    }
    return Sheet { kNotTable, {}, {} };
}

} // namespace sheetfile::detail
