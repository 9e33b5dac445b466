#pragma once

#include "core/documents/catalogue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <bitset>
#include <functional>
#include <memory>
#include <utility>

class DocumentSet;
class EntryIndex;
class SchoolTemplate;

// Which of a student's documents hold anything of their own.
struct StudentFill
{
    std::bitset<kDocumentCount> documents;

    bool filled(DocId id) const { return documents.test(size_t(catalogue::index(id))); }
    int certificates() const;  // of the twelve
    int sheetPages() const;    // of the eleven grade-sheet pages
    bool operator==(const StudentFill &) const = default;
};

// The fill marks of every student of a class, as the tree shows them. Each
// entry is judged once for its bytes: after one entry has changed, reading
// the class again judges that one only.
class FillMarks
{
public:
    // Judges the entries of class file bytes; the template decides what pages
    // 1 and 1b hold beyond it (nullptr: nothing).
    void update(const QByteArray &bytes, const EntryIndex &index, const SchoolTemplate *schoolTemplate);
    // The bytes the last update was given, again, or nothing when they are
    // gone; the template too must live until the next update.
    using Source = std::function<QByteArray()>;
    // As update, but an entry whose bytes are new is judged only when of()
    // first asks for its student: a large class shows at once.
    void updateLazily(const QByteArray &bytes, const EntryIndex &index, const SchoolTemplate *schoolTemplate,
                      Source source);
    // The student's first entry, the one a click reads; nothing filled for a
    // key the class did not hold.
    StudentFill of(const QString &key) const;
    // Forgets everything judged.
    void clear();

    // One entry, its lines after the header up to its end line, judged as if
    // it had been read into the documents.
    static StudentFill judge(QByteArrayView entry, const SchoolTemplate *schoolTemplate);

private:
    void take(const QByteArray &bytes, const EntryIndex &index, const SchoolTemplate *schoolTemplate, Source source);
    // The documents are read into scratch, which any entry may leave filled.
    static StudentFill judge(QByteArrayView entry, const SchoolTemplate *schoolTemplate, DocumentSet &scratch);

    QStringList m_templateLines;             // what the judged entries were judged against
    // By the size and hash of an entry's bytes.
    mutable QHash<std::pair<qsizetype, size_t>, StudentFill> m_byBytes;
    mutable QHash<QString, StudentFill> m_byKey;   // a to z upper-cased key
    mutable QHash<quint64, StudentFill> m_byMark;  // by the index's mark of an entry
    // Entries not judged yet: the first of each key, by its bytes [body, next).
    struct Pending
    {
        quint64 mark;
        qsizetype body, next;
    };
    mutable QHash<QString, Pending> m_pending;
    Source m_source;
    const SchoolTemplate *m_template = nullptr;
    mutable std::shared_ptr<DocumentSet> m_scratch;  // made at the first judging
};
