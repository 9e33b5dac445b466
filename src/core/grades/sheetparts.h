// The readers' shared pieces; only the sheet readers include this.
#pragma once

#include "core/grades/sheetfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QXmlStreamAttributes;
class QXmlStreamReader;

#include <vector>

namespace sheetfile::detail {

extern const QString kNotTable;
extern const QString kCorrupt;
extern const QString kPassword;
extern const QString kTooBig;
extern const QString kUnpackedTooBig;

// No part of a file is unpacked beyond this, whatever its header claims.
constexpr qint64 kMaxUnpacked = 64 * 1024 * 1024;

// Cells placed by row and column, kept only as far as something is in them:
// the repeats and far references of a crafted file cost nothing until they
// bring text.
class Grid
{
public:
    // Places the trimmed text; false once the sheet went past the caps.
    bool set(qint64 row, qint64 column, const QString &text);
    bool tooBig() const { return m_tooBig; }
    std::vector<QStringList> take();

private:
    std::vector<QStringList> m_rows;
    bool m_tooBig = false;
};

// A number as a spreadsheet shows it: 5, 4.5, never 5.0; text that is no
// number comes back as it is.
QString numberText(const QString &value);
QString numberText(double value);

// Steps the reader on: false at the end, on an error, and on a document type
// declaration, which no package part has and whose entities could swell it.
bool readsOn(QXmlStreamReader &reader);

// An attribute by its local name, whatever prefix its namespace has.
QString attribute(const QXmlStreamAttributes &attributes, QStringView name);

// The bytes of a zip: XLSX, ODS or neither.
Sheet readZip(const QByteArray &bytes);
// The bytes of an OLE compound file: XLS or a password-protected XLSX.
Sheet readOle(const QByteArray &bytes);

} // namespace sheetfile::detail
