// Any bytes as an XLSX workbook: a zip of XML parts, each part capped.
// Reading must not crash, and what it gives must keep to the sheet's rules.
#include "sheetcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkSheet(data, size);
    return 0;
}
