#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "synchronisation/journal/scan.h"

namespace zodovez::synchronisation {

/// Copies the first `quota` changed records into tables of the same names in `folder`, marked with
/// `synchrokey`, and their line items into Z files. Gives the journal rows of what it copied.
std::vector<JournalRow> export_changes(Run& run, std::span<const Changes> tables, std::size_t quota,
                                       std::string_view synchrokey, const Path& folder);

}  // namespace zodovez::synchronisation
