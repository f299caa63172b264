// The new file that takes a table file's place in one step, and the ones that replacements cut short (a killed pack) left beside it.
#pragma once

#include <string>
#include <string_view>

#include "data/record_store.h"

// A replacement of a table file lies beside it (the rename then takes one step on one file
// system) and is named after it: "zakaz.DBF.~new-" and six letters or digits. `target` is the
// table file's real path, symbolic links resolved.
std::string replacementTarget(const std::string& path);

// Creates an empty replacement of `target`, locked in `mode` before it can be taken for a
// leftover: a pack holds its replacement locked from its creation until it has taken the
// table's place, and keeps that lock as the table's. Returns the descriptor and sets `path`;
// -1 with errno set on failure.
int createReplacement(const std::string& target, OpenMode mode, std::string& path);

// Whether `name` is the name of a replacement of the table file named `tableName`.
bool isReplacementName(std::string_view tableName, std::string_view name);

// Removes the replacements of `target` that no pack holds any more: what a pack that was
// killed, or lost its machine, left behind. Nothing else is touched: not another table's,
// not a name that only looks alike, not a directory or a link. Failures are ignored.
void removeLeftoverReplacements(const std::string& target);
