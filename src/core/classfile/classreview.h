#pragma once

#include "core/documents/classcheck.h"

#include <QByteArray>

#include <functional>
#include <vector>

class AppEnv;
class EntryIndex;

struct ClassReview
{
    int students = 0;  // how many were checked
    bool stopped = false;  // an entry could not be read: the rest is unchecked
    std::vector<Finding> findings;
};

// Checks every student of class file bytes, in the tree's order, with the
// school template of the data folder naming what the documents leave
// unnamed; changes nothing.
ClassReview checkClass(AppEnv &env, const QByteArray &bytes);
// The same for entries read one at a time: entry puts the bytes of the
// entry whose lines after the header start at body (as ClassFile::entryAt
// gives them) in bytes, or returns false to stop the check.
using EntryReader = std::function<bool(qsizetype body, QByteArray *bytes)>;
ClassReview checkClass(AppEnv &env, const EntryIndex &index, const EntryReader &entry);
