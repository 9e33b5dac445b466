#pragma once

#include "classbuilder.h"
#include "testenv.h"

#include "core/documents/document.h"
#include "core/documents/layout.h"

#include <QString>

// A document as a teacher fills it: every variable field a value of its own
// ("<stem> <tag>"), grades included, so that any field copied to the wrong
// place shows.
inline void fillWith(Document &d, const QString &tag)
{
    for (const LayoutObject &o : d.layout().objects) {
        if (!d.isSaved(o.name) || !fieldname::isVariable(o.name))
            continue;
        QString stem = o.name;
        stem.remove(QLatin1String("ZMIENNA_"));
        stem.truncate(stem.indexOf(u'_'));
        d.setText(o.name, stem + u' ' + tag);
    }
}

// A filled certificate whose second line of achievements is empty, as most are.
inline void fillCertificate(Document &d, const QString &tag)
{
    fillWith(d, tag);
    d.setText(QStringLiteral("ZMIENNA_Szczegolne2_STR2_DATA_EDIT"), QString());
}

// Every saved field of the two documents that differs, "name: a | b", one a line.
inline QString fieldDifferences(const Document &a, const Document &b)
{
    QString out;
    for (const LayoutObject &o : a.layout().objects) {
        if (a.isSaved(o.name) && a.text(o.name) != b.text(o.name))
            out += o.name + QStringLiteral(": ") + a.text(o.name) + QStringLiteral(" | ") + b.text(o.name) + u'\n';
    }
    return out;
}
