#pragma once

#include "LibraryImport.h"

#include <optional>

namespace vezi {

// The columns the first row of a sheet names when it is a header row: the
// Korean text (单词 / 句子 / 韩语 / Korean / Word / Sentence …), the meaning
// (词意 / 句意 / 释义 / 中文 / 意思 / Meaning …) and, for words, the part of
// speech (词性 / POS …).  A name is matched whatever its case, blanks or
// trailing colon; each column answers one name.  nullopt unless the row names
// both the Korean and the meaning column.
std::optional<ImportColumns> columnsFromHeader(const SheetData &sheet, ItemKind kind);

} // namespace vezi
