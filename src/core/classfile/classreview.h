#pragma once

#include "core/documents/classcheck.h"

#include <QByteArray>

#include <vector>

class AppEnv;

// Checks every student of class file bytes, in the tree's order; changes nothing.
std::vector<Finding> checkClass(AppEnv &env, const QByteArray &bytes);
