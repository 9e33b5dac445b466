// The classes every benchmark works on: fully filled students, every saved
// variable of every document written, memos to their limit (about 6 MB for
// 40 students, 61 MB for 400).
#pragma once

#include "core/classfile/classfile.h"
#include "core/data/linefile.h"
#include "core/documents/document.h"
#include "core/people/studentrecord.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// A student's number in four digits: every student of any class then has
// texts of the same length, and a class ten times larger is ten times the
// work.
inline QString number(int student)
{
    return QStringLiteral("%1").arg(student, 4, 10, QLatin1Char('0'));
}

inline void fillAll(DocumentSet &docs, int student)
{
    for (const DocumentType &t : catalogue::all()) {
        Document &d = docs[t.id];
        for (const LayoutObject &o : d.layout().objects) {
            if (!d.isSaved(o.name) || !fieldname::isVariable(o.name))
                continue;
            if (o.kind() == FieldKind::Memo) {
                QStringList lines;
                for (int i = 0; i < o.memoLines; ++i)
                    lines << QStringLiteral("linia %1 ucznia %2 – wpis z oceną").arg(i).arg(number(student));
                d.setMemoLines(o.name, lines);
            } else {
                d.setText(o.name, QStringLiteral("bardzo dobry %1").arg(number(student)));
            }
        }
    }
}

// Writes a class of that many students to path; returns the last student's key.
inline QString writeGeneratedClass(AppEnv &env, int students, const QString &path)
{
    StudentRecord student;
    DocumentSet docs;
    ClassFile file(env, student, docs);
    QByteArray bytes;
    for (int i = 0; i < students; ++i) {
        student.clear();
        student.Nazwisko_DATA_EDIT = QStringLiteral("Uczeń%1").arg(number(i));
        student.Imie_DATA_EDIT = QStringLiteral("Łucja");
        student.Plec_DATA_COMBOBOX = StudentRecord::kFemale;
        student.NrPesel_DATA_EDIT = QStringLiteral("95050312345");
        student.key = student.formKey();
        fillAll(docs, i);
        bytes += linefile::join(file.entryLines(student.key));
    }
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return student.key;
}
