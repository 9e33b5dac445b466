#pragma once

#include <QStringList>

namespace datagen {

// The lines of the master "marginesy.set": index 0 (and 1) portrait A4,
// 2 landscape A4, 3 portrait A3. The documents' print presets point here.
QStringList marginSets();

}  // namespace datagen
