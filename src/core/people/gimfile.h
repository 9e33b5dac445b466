#pragma once

#include <QString>
#include <QStringList>

class StudentRecord;

// The data files of lower-secondary schools (".gim"), written by another
// program in the class file's line form. Only the entry headers and the
// student block after them are read; everything else is passed over.
namespace gimfile {

// The student keys of the entry headers, in file order.
QStringList keys(const QStringList &lines);

// Reads the lower-secondary block after the first header of the key (letters
// a to z in any case) into the record. False, with the record untouched, when
// no header names the key.
bool readStudent(const QStringList &lines, const QString &key, StudentRecord &record);

// Letters a to z in capitals; Polish letters keep their case.
QString upperAZ(QString text);

}  // namespace gimfile
