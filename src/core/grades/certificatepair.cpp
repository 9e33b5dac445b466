/*
 * Pairs plain certificates with their distinction twins and moves a student's entries between the
 * two. The table in all() is the only list of pairs: of() searches it and twin() builds on of(),
 * so a document outside the table comes back as its own twin. move() walks the source's layout
 * field by field and completes the target's promotion ending only after the shared fields are in.
 */
#include "core/grades/certificatepair.h"

#include "core/documents/transfer.h"

#include "core/documents/completeness.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"

#include <QSet>

namespace certificatepair {

const std::array<Pair, 6> &all()
{
    static const std::array<Pair, 6> pairs{{
        {DocId::Klasa1, DocId::Klasa1wyr},
        {DocId::Klasa2, DocId::Klasa2wyr},
        {DocId::Koniec, DocId::Koniecwyr},
        {DocId::Klasa1a, DocId::Klasa1awyr},
        {DocId::Klasa2a, DocId::Klasa2awyr},
        {DocId::Konieca, DocId::Koniecawyr},
    }};
    return pairs;
}

std::optional<Pair> of(DocId certificate)
{
    for (const Pair &p : all()) {
        if (p.plain == certificate || p.distinction == certificate)
            return p;
    }
    return std::nullopt;
}

DocId twin(DocId certificate)
{
    const std::optional<Pair> p = of(certificate);
    if (!p)
        return certificate;
    return p->plain == certificate ? p->distinction : p->plain;
}

QString label(const Pair &pair)
{
    return catalogue::type(pair.plain).treeLabel + QStringLiteral(" (zwykłe i z wyr.)");
}

bool isFilled(const Document &certificate)
{
    // The tree's marks say the same of a certificate.
    return certificate.type().isCertificate() &&
           completeness::isFilled(certificate.id(), certificate, StudentRecord(), nullptr);
}

namespace {

// What a field is, in the words of the blank.
QString described(const QString &name)
{
    if (name == QLatin1String("ZMIENNA_TakNieOtrzymal_STR1_DATA_EDIT"))
        return QStringLiteral("„nie” przed „otrzymał”");
    if (name == QLatin1String("ZMIENNA_PromocjiE_STR1_DATA_EDIT"))
        return QStringLiteral("końcówka po „promocj”");
    QString stem = name;
    stem.remove(QLatin1String("ZMIENNA_"));
    // Cuts from the page suffix on: "ZMIENNA_WosOcn_STR2_DATA_COMBOBOX" gives "WosOcn".
    stem.truncate(stem.indexOf(QLatin1String("_STR")));
    return QStringLiteral("pole %1").arg(stem);
}

}  // namespace

QStringList move(DocumentSet &documents, DocId from, DocId to, bool copy)
{
    Document &source = documents[from];
    Document &target = documents[to];
    QStringList kept;
    QSet<QString> done;
    for (const LayoutObject &o : source.layout().objects) {
        // A name placed twice in the layout must be handled once: a second visit would copy the
        // already emptied source over the target.
        if (!source.isSaved(o.name) || !fieldname::isVariable(o.name) || done.contains(o.name))
            continue;
        done.insert(o.name);
        // Shared means that the target both saves the field and has it in its layout. Anything
        // else stays in the source, and blank text is not worth reporting.
        if (!target.isSaved(o.name) || !target.layout().find(o.name)) {
            const QString value = source.text(o.name);
            if (!value.trimmed().isEmpty())
                kept << described(o.name) + QStringLiteral(" „") + value + QStringLiteral("”");
            continue;
        }
        if (copy)
            target.setText(o.name, source.text(o.name));
        source.setText(o.name, QString());
    }
    // Without behaviour or a grade the target is no certificate yet and gets no ending.
    if (copy && isFilled(target))
        transfer::fillPromotionEnding(target);
    return kept;
}

}  // namespace certificatepair
