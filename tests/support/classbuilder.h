/*
 * Makes class file bytes in memory for tests and reads one student back out of such bytes. Each
 * added student is turned into entry lines at once, the lines pile up in the order of the calls,
 * and joining them gives the bytes in which documentsOf looks up a student by key.
 */
#pragma once

#include "core/classfile/classfile.h"
#include "core/data/linecursor.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Class file bytes made of students whose documents a test fills in.
class ClassBuilder
{
public:
    // A student "Surname First"; fill sets the documents.
    ClassBuilder &add(const QString &surname, const QString &first, bool male = false,
                      const std::function<void(DocumentSet &)> &fill = {}, const QString &pesel = QString())
    {
        StudentRecord s;
        s.Nazwisko_DATA_EDIT = surname;
        s.Imie_DATA_EDIT = first;
        s.Plec_DATA_COMBOBOX = male ? StudentRecord::kMale : StudentRecord::kFemale;
        s.NrPesel_DATA_EDIT = pesel;
        s.key = s.formKey();
        auto docs = std::make_unique<DocumentSet>();
        docs->clearAll();
        // An empty std::function tests false, so without fill the documents stay as clearAll left
        // them.
        if (fill)
            fill(*docs);
        m_lines += ClassFile::entryLinesOf(s.key, s, *docs);
        return *this;
    }
    QByteArray bytes() const { return linefile::join(m_lines); }

private:
    QStringList m_lines;
};

// The documents of one student of class file bytes.
inline std::unique_ptr<DocumentSet> documentsOf(const QByteArray &bytes, const QString &key,
                                                StudentRecord *record = nullptr)
{
    auto docs = std::make_unique<DocumentSet>();
    StudentRecord s;
    const qsizetype body = EntryIndex::of(bytes).find(key);
    // A key that is not found gives a null pointer and leaves *record untouched.
    if (body < 0)
        return nullptr;
    const QByteArrayView entry = ClassFile::entryAt(bytes, body);
    const QStringList lines = linefile::split(entry.toByteArray());
    LineCursor in(lines);
    s.readBlock(in);
    // Both reads share one cursor, so their order matters: the documents are read from where the
    // record's block ended, and they need the record just filled.
    docs->readBlocks(in, s);
    if (record)
        *record = s;
    return docs;
}
