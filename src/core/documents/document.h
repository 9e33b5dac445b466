#pragma once

#include "core/documents/catalogue.h"
#include "core/documents/layout.h"

#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class LineCursor;
class StudentRecord;

// The current student's contents of one document: the text of every saved
// edit and selection field and the lines of every memo. Values are kept
// exactly as given: no trimming, no checks against limits or lists.
class Document
{
public:
    explicit Document(DocId id);

    DocId id() const { return m_id; }
    const DocumentType &type() const { return catalogue::type(m_id); }
    const DocumentLayout &layout() const { return *m_layout; }

    // Whether the field is saved, cleared and read by this document.
    bool isSaved(const QString &name) const;
    static bool passesSaveTest(Family family, const QString &name);

    // The text of a saved field; a memo's lines joined by "\n"; a label's
    // caption; empty for anything else.
    QString text(const QString &name) const;
    QStringList memoLines(const QString &name) const;
    // False when the document has no such saved field. A memo takes the text
    // split at "\n" and is cut to its line limit.
    bool setText(const QString &name, const QString &value);
    bool setMemoLines(const QString &name, QStringList lines);
    bool appendMemoLine(const QString &name, const QString &line);

    // Empties every saved variable field; constants keep their text.
    void vFunWyczyscPola();
    void vFunZapiszBlok(QStringList *out) const;
    // Clears, reads up to the document's closing line, then puts in the
    // student's own data.
    void vFunWczytajBlok(LineCursor &in, const StudentRecord &student);
    // Passes over the block as vFunWczytajBlok reads it, keeping nothing of it.
    void skipBlock(LineCursor &in);
    // Fixed sample texts for the formatting preview.
    void vFunWstawPrzykladoweDane();
    // The fields that always show the student's data.
    void applyStudent(const StudentRecord &student);

    // The same document with the same values.
    bool operator==(const Document &other) const { return m_id == other.m_id && m_values == other.m_values; }

private:
    struct Schema;
    static const Schema &schema(DocId id);
    int slot(const QString &name) const;
    void cut(int slot);

    DocId m_id;
    const DocumentLayout *m_layout;
    const Schema *m_schema;
    std::vector<QStringList> m_values;  // per saved field; edit fields hold one line
};

// All 24 documents of the current student, in catalogue order.
class DocumentSet
{
public:
    DocumentSet();
    Document &operator[](DocId id) { return *m_docs[size_t(catalogue::index(id))]; }
    const Document &operator[](DocId id) const { return *m_docs[size_t(catalogue::index(id))]; }

    void clearAll();
    void writeBlocks(QStringList *out) const;
    void readBlocks(LineCursor &in, const StudentRecord &student);
    // The same with only one document read; the others are left empty.
    void readBlock(LineCursor &in, const StudentRecord &student, DocId only);

private:
    std::array<std::unique_ptr<Document>, kDocumentCount> m_docs;
};
