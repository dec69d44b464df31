#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "table/record.h"

namespace zodovez::synchronisation {

/// The CRC-32, in decimal, of the text in capitals and without its blanks.
std::string pruefsumme(std::string_view text);

/// Renders the records of one structure as the text that their checksums are taken of.
class RecordText {
public:
    /// Without the fields that say nothing about the content: id, locks and markers.
    static RecordText of_content(const Structure& structure);
    static RecordText of_all_fields(const Structure& structure);

    std::string of(const Record& record) const;

private:
    RecordText(Structure structure, bool content_only);

    Structure structure_;
    std::vector<const Field*> fields_;
};

/// The checksum of all rows of a line-item file; empty when it is missing or cannot be read.
std::string detailcheck(const Path& file);

}  // namespace zodovez::synchronisation
