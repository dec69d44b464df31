#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "common/context.h"

namespace zodovez::datanorm {

/// What the first and the last line of a Datanorm file say.
struct FileHeader {
    Path datei;
    std::string datenkennzeichen;  ///< the kind of data, in words
    std::string version;
    std::string datum;  ///< dd.mm.yyyy
    std::string waehrung;
    std::string dateninhalt;
    std::string copyright;
    std::string datenersteller;  ///< the creator's short code
    std::string adresse;         ///< five lines
    std::size_t saetze = 0;      ///< the lines found, header and control record included
};

/// Checks header and control record. Nothing, after a message, when the file is not Datanorm 5.0
/// or the user will not have one whose lines differ from its own count.
std::optional<FileHeader> datanorm_v(Context& context, const Path& file);

}  // namespace zodovez::datanorm
