#pragma once

#include "core/documents/catalogue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class AppEnv;
class QWidget;

// What the teacher typed and saw, student by student: the record of the
// student dialog and every document field that ever showed a value. A field
// the model does not hold is empty.
struct StudentModel
{
    std::map<QString, QString> record; // dialog field -> value
    std::map<int, std::map<QString, QString>> documents; // catalogue index -> field -> value

    QString value(int document, const QString &field) const;
    bool operator==(const StudentModel &) const = default;
};
using ClassModel = std::map<QString, StudentModel>;

namespace randomuse {

// The fields of the student block, in the dialog's order.
const QStringList &recordFields();

// The document fields the model follows: saved, variable, and not filled in
// from the student record on every reading (those are the record's business).
struct CheckedField
{
    QString name;
    bool memo = false;
    int limit = 0; // typing limit; 0: none
};
const std::vector<CheckedField> &checkedFields(DocId id);

// Keys are one student when they differ only in the case of a to z.
bool sameKey(const QString &a, const QString &b);

// What a field widget of an editor shows, as one value (memo lines joined by "\n").
QString shownText(const QWidget *field);

// The differences between class file bytes and the model, as readable
// lines; empty when the file holds exactly the model. Entries that matched
// before are remembered and not read again.
class FileCheck
{
public:
    explicit FileCheck(AppEnv &env)
        : m_env(env)
    {
    }
    QStringList differences(const QByteArray &bytes, const ClassModel &model);

private:
    AppEnv &m_env;
    std::map<QString, std::pair<QByteArray, StudentModel>> m_verified;
};

// One calibration file per document family file, each followed field on a
// line of its own: the drawn texts can be told apart by their height.
struct DrawingPlan
{
    static constexpr int kRowPitch = 50;
    std::map<QString, QStringList> files; // calibration file (relative, '/') -> field per row
    // The rows of each document's followed edit and selection fields.
    std::map<int, std::vector<std::pair<int, QString>>> rows;
};
const DrawingPlan &drawingPlan();

} // namespace randomuse
