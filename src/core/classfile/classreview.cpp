#include "core/classfile/classreview.h"

#include "core/classfile/classfile.h"
#include "core/documents/document.h"
#include "core/people/schooltemplate.h"
#include "core/people/studentrecord.h"

ClassReview checkClass(AppEnv &env, const QByteArray &bytes)
{
    SchoolTemplate schoolTemplate(env);
    schoolTemplate.vFunWczytajSzablonDanychSzkoly();
    // A reader of its own, so that the program's current student stays as it is.
    StudentRecord student;
    DocumentSet documents;
    ClassFile reader(env, student, documents);
    const EntryIndex index = EntryIndex::of(bytes);
    ClassReview out;
    for (const QString &key : ClassFile::treeOrder(index.keys())) {
        reader.readEntryAt(bytes, index.find(key));
        student.key = key;
        ++out.students;
        for (Finding &f : classcheck::checkStudent(student, documents, &schoolTemplate))
            out.findings.push_back(std::move(f));
    }
    return out;
}
