#include "core/classfile/classreview.h"

#include "core/classfile/classfile.h"
#include "core/documents/document.h"
#include "core/people/schooltemplate.h"
#include "core/people/studentrecord.h"

namespace {

// read puts the entry at body into the reader; false stops the check.
ClassReview review(AppEnv &env, const EntryIndex &index, const std::function<bool(ClassFile &, qsizetype)> &read)
{
    SchoolTemplate schoolTemplate(env);
    schoolTemplate.vFunWczytajSzablonDanychSzkoly();
    // A reader of its own, so that the program's current student stays as it is.
    StudentRecord student;
    DocumentSet documents;
    ClassFile reader(env, student, documents);
    ClassReview out;
    for (const QString &key : ClassFile::treeOrder(index.keys())) {
        if (!read(reader, index.find(key))) {
            out.stopped = true;
            break;
        }
        student.key = key;
        ++out.students;
        for (Finding &f : classcheck::checkStudent(student, documents, &schoolTemplate))
            out.findings.push_back(std::move(f));
    }
    return out;
}

}  // namespace

ClassReview checkClass(AppEnv &env, const QByteArray &bytes)
{
    return review(env, EntryIndex::of(bytes), [&bytes](ClassFile &reader, qsizetype body) {
        reader.readEntryAt(bytes, body);
        return true;
    });
}

ClassReview checkClass(AppEnv &env, const EntryIndex &index, const EntryReader &entry)
{
    return review(env, index, [&entry](ClassFile &reader, qsizetype body) {
        QByteArray bytes;
        if (!entry(body, &bytes))
            return false;
        reader.readEntryAt(bytes, 0);
        return true;
    });
}
