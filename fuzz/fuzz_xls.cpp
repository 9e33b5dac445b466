// Any bytes as an XLS workbook: the compound file walked here, then FreeXL.
// Reading must not crash, and what it gives must keep to the sheet's rules.
#include "sheetcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkSheet(data, size);
    return 0;
}
