/*
 * Decides whether a chosen file may be imported and gathers what its header says about it.
 * datanorm_v parses the opening line first and gives up with a warning when it does not fit,
 * before the rest of the file is walked. Then ending_of counts the lines and keeps the last one,
 * which must be an E record and whose own count is compared with the number found. The number
 * found goes into saetze, by which read_groups bounds its loop.
 */
#include "datanorm/reading/file_check.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/decimal.h"
#include "base/text.h"
#include "common/messages.h"
#include "datanorm/reading/lines.h"

namespace zodovez::datanorm {
namespace {

// Serves as the read size for the header and as the line limit in ending_of. A header with no CR
// LF in its first 512 bytes comes out as an empty line and is rejected.
constexpr std::size_t header_room = 512;

// The letter is compared with the start of the header's third field. A letter that is not listed
// here fails the header check.
constexpr std::pair<char, std::string_view> kinds_of_data[] = {
    {'A', "Artikelstammdaten"},          {'S', "Warengruppensätze"_1252},
    {'R', "Rabattgruppensätze"_1252},    {'J', "SET-Sätze (Stücklisten)"_1252},
    {'P', "Preisänderungssätze"_1252},   {'T', "Textsätze mit \"ungebundenen Texten\""_1252},
    {'O', "Stücklistenstammdaten"_1252},
};

constexpr std::string_view not_datanorm =
    "Die ausgewählte Datei entspricht nicht dem Datanorm-Format 5.0"_1252;
constexpr std::string_view control_record_missing =
    "Die Datei entspricht nicht dem Datanorm-Format 5.0! Es fehlt ein entsprechender Kontrollsatz!";
constexpr std::string_view count_differs =
    "Die Datei entspricht nicht dem erwarteten Datanorm-Format 5.0! Der Kontrollsatz stimmt nicht "
    "mit den vorhandenen Datenzeilen überein! Jede Datanorm-Datei hat einen Kontrollsatz, um zu "
    "gewährleisten, das auch alle Datensätze berücksichtigt werden. Das Programm kann nun dennoch "
    "versuchen, die vorhandenen Daten zu importieren. Soll der Import nun weiter durchgeführt "
    "werden?"_1252;

/// Empty when the file cannot be read.
std::string first_line(Context& context, const Path& path) {
    std::string head(header_room, '\0');
    std::size_t length = 0;
    attempt(context, [&] {
        length = platform::File::open(path, platform::Access::read_only).read(0, head);
    });
    head.resize(length);
    return from_cp850(token(head, crlf, 1));
}

std::string german_date(std::string_view compact) {
    // A substr that starts behind the end would throw, so the start is clamped: "20240315" becomes
    // "15.03.2024", and an empty field becomes "..".
    const auto piece = [&](std::size_t from, std::size_t length) {
        return compact.substr(std::min(from, compact.size()), length);
    };
    return concat(piece(6, 2), ".", piece(4, 2), ".", piece(0, 4));
}

std::optional<FileHeader> read_header(Context& context, const Path& path) {
    const std::string line = first_line(context, path);
    const auto field = [&](std::size_t n) { return std::string(field_of(line, n)); };
    const auto* kind = std::ranges::find_if(
        kinds_of_data, [&](const auto& known) { return field(3).starts_with(known.first); });
    if (kind_of(line) != 'V' || !field(2).starts_with("050") || kind == std::end(kinds_of_data)) {
        return std::nullopt;
    }
    const std::array address = {field(9), field(10), field(11), field(12),
                                concat(field(14), " ", field(15))};
    return FileHeader{.datei = path,
                      .datenkennzeichen = std::string(kind->second),
                      .version = "5.0",
                      .datum = german_date(field(4)),
                      .waehrung = field(5),
                      .dateninhalt = field(6),
                      .copyright = field(7),
                      .datenersteller = field(8),
                      .adresse = join(address, crlf)};
}

struct Ending {
    std::size_t lines = 0;
    std::string last_line;
};

Ending ending_of(const Path& path) {
    Ending ending;
    LineReader reader(path, header_room);
    while (const auto line = reader.next()) {
        ++ending.lines;
        // Copied, because the reader's view ends with the next call.
        ending.last_line = *line;
    }
    return ending;
}

}  // namespace

std::optional<FileHeader> datanorm_v(Context& context, const Path& file) {
    auto header = read_header(context, file);
    if (!header) {
        warnung(context, not_datanorm);
        return std::nullopt;
    }
    const Ending ending = ending_of(file);
    // An empty line behind the control record has the kind 0 and is therefore refused here too.
    if (kind_of(ending.last_line) != 'E') {
        warnung(context, control_record_missing);
        return std::nullopt;
    }
    const double promised = leading_number(field_of(ending.last_line, 2));
    // The user is asked only when the counts differ. If the record promises 120 and 118 lines are
    // found, a yes carries on with 118.
    if (promised != static_cast<double>(ending.lines) && !meldung(context, count_differs)) {
        return std::nullopt;
    }
    header->saetze = ending.lines;
    return header;
}

}  // namespace zodovez::datanorm
