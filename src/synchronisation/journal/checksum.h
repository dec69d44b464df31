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
    /// `pruefsumme(of(record))`, without making the text.
    std::string checksum(const Record& record) const;

private:
    /// A field, or neighbouring character fields taken together.
    struct Run {
        const Field* field;  ///< the first
        std::size_t offset;
        std::size_t length;
    };

    RecordText(Structure structure, bool content_only);

    Structure structure_;
    std::vector<const Field*> fields_;
    std::vector<Run> runs_;
};

/// The checksum of all rows of a line-item file; empty when it is missing or cannot be read.
std::string detailcheck(const Path& file);

}  // namespace zodovez::synchronisation
