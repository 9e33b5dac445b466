#include "core/classfile/classreview.h"

#include "core/classfile/classfile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"

std::vector<Finding> checkClass(AppEnv &env, const QByteArray &bytes)
{
    // A reader of its own, so that the program's current student stays as it is.
    StudentRecord student;
    DocumentSet documents;
    ClassFile reader(env, student, documents);
    const EntryIndex index = EntryIndex::of(bytes);
    std::vector<Finding> out;
    for (const QString &key : ClassFile::treeOrder(index.keys())) {
        reader.readEntryAt(bytes, index.find(key));
        student.key = key;
        for (Finding &f : classcheck::checkStudent(student, documents))
            out.push_back(std::move(f));
    }
    return out;
}
