#pragma once

#include <cstdint>
#include <string_view>

#include "common/context.h"
#include "table/record.h"

// DATEN\IMPART.INF exists from the beginning of a merge to its end. It lets the next transfer tell
// the articles that an interrupted one has appended from those that were there before.

namespace zodovez::datanorm {

/// Puts the mark on the disk and gives the number of records that the article table had before
/// the supplier's import: `record_count`, or fewer when an interrupted one is taken up.
/// Only an import of the same list, known by its checksum, takes one up.
RecordNumber begin_merge(const Places& places, std::string_view liefernr, std::uint32_t checksum,
                         RecordNumber record_count);

/// Removes the mark. The merged records must be on the disk.
void end_merge(const Places& places);

}  // namespace zodovez::datanorm
