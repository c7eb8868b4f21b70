#pragma once

#include "data/library/Spreadsheet.h"

#include <cstddef>
#include <cstdint>

// Reads every sheet of a workbook; a clear refusal is fine, a crash or a
// hang is what the fuzzer looks for.
inline void readAll(vezi::Workbook &book)
{
    const int count = int(book.sheetNames().size());
    for (int i = 0; i < count && i < 8; ++i) {
        try {
            const vezi::SheetData s = book.sheet(i);
            if (s.cells.size() != qsizetype(s.rows) * s.columns)
                __builtin_trap();
            (void)s.cell(s.rows - 1, s.columns - 1);
        } catch (const vezi::SpreadsheetError &) {
        }
    }
}
