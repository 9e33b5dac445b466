#pragma once

#include "core/documents/classcheck.h"

#include <QByteArray>

#include <vector>

class AppEnv;

struct ClassReview
{
    int students = 0;  // how many were checked
    std::vector<Finding> findings;
};

// Checks every student of class file bytes, in the tree's order, with the
// school template of the data folder naming what the documents leave
// unnamed; changes nothing.
ClassReview checkClass(AppEnv &env, const QByteArray &bytes);
