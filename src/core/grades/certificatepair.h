#pragma once

#include "core/documents/catalogue.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class Document;
class DocumentSet;

// A certificate and its distinction twin: the same year and edition of the
// blank, of which a student gets exactly one.
namespace certificatepair {

struct Pair
{
    DocId plain;
    DocId distinction;
    bool operator==(const Pair &) const = default;
};

const std::array<Pair, 6> &all();
// The pair that holds the certificate; nothing for any other document.
std::optional<Pair> of(DocId certificate);
// The other certificate of the pair; the document itself when it has none.
DocId twin(DocId certificate);
// "MEN-I/17/2 klasa I (zwykłe i z wyr.)": the pair as one choice.
QString label(const Pair &pair);

// A certificate is filled when it holds behaviour or any grade.
bool isFilled(const Document &certificate);

// Copies every field the two blanks share from `from` into `to` and empties
// it in `from`, so that only `to` holds the certificate. A field that only
// `from` has stays where it is; those that hold a value come back, each as
// "what it is „value”" for the user. Without copy the shared fields of
// `from` are only emptied.
QStringList move(DocumentSet &documents, DocId from, DocId to, bool copy = true);

}  // namespace certificatepair
