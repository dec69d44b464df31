/*
 * Lets the setup program list, check, write, delete and pack the stations in HOSTSET.DBF, which it
 * holds exclusively while the editor exists. open first finishes what an interruption left undone
 * and yields no editor if the table is missing or in use. save checks a row before it is written
 * and sends a changed one through move_station_folders, so that the folders follow the address. A
 * failed write ends in a warning and a false or empty result.
 */
#include "synchronisation/stations/station_editor.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "common/messages.h"
#include "common/records.h"
#include "platform/file_system.h"
#include "synchronisation/stations/folder_move.h"
#include "synchronisation/stations/station_table.h"
#include "table/rows.h"

namespace zodovez::synchronisation {
namespace {

constexpr std::string_view first_step =
    "Erster Schritt: Bevor Sie die Grundeinstellungen für die Synchronisation vornehmen können, "
    "starten Sie bitte einmal die Datei 'RELAYHUB.EXE'. Diese Datei befindet sich auch im "
    "aktuellen Zodovez-Verzeichnis. Beim ersten Aufruf werden alle Datenbanken für die "
    "Synchronisation vorbereitet. Nach diesem Schritt können Sie dann in diesem Setup-Programm die "
    "benötigten Filialen/Außendienstmitarbeiter anlegen. Weiter mit 'OK'..."_1252;

constexpr std::string_view in_use =
    "Die Datei 'DATEN\\HOSTSET.DBF' wird gerade von einem anderen Programm benutzt! Bitte starten "
    "Sie das Setup erneut, wenn die Synchronisation beendet und kein weiteres Setup geöffnet ist. "
    "Weiter mit 'OK'..."_1252;

constexpr std::string_view not_opened =
    "Die Datei 'DATEN\\HOSTSET.DBF' kann nicht geöffnet werden!"_1252;
constexpr std::string_view not_written =
    "Die Datei 'DATEN\\HOSTSET.DBF' konnte nicht geschrieben werden!";

/// With the current fields, and after all that an interruption left undone. Nothing when in use.
std::optional<Table> open_for_editing(Context& context) {
    const Path path = station_table_path(context);
    // Asked first because a write-protected file would also fail the exclusive opening below and
    // then be reported as in use.
    if (const auto entry = platform::entry_of(path); entry && entry->read_only) {
        throw Error(ErrorNumber::read_only, "Sie ist schreibgeschützt."_1252);
    }
    // Only a probe: the handle closes at once, since the table itself is opened exclusively
    // further down. Another program can slip in between, so that opening may still give nothing.
    if (!platform::File::try_open(path, Access::exclusive)) {
        return std::nullopt;
    }
    request_rebuild_if_outdated(context);
    create_host_db(context);
    auto table = Table::try_open(path, Access::exclusive);
    if (table) {
        // Has to happen before any row is edited, because the note is judged by the names that the
        // table holds now.
        settle_folder_move(context, *table);
    }
    return table;
}

/// The station's addresses, with the captions of their boxes.
constexpr std::pair<const char*, std::string_view> addresses[] = {
    {"EMAILADR", "E-Mail-Adresse (Remote)"},
    {"REM_EMAILT", "E-Mail-Adresse (Host)"},
    {"REM_FEHLER", "E-Mail für unerkannte Mails"_1252}};

// Letters from 0x80 up, such as umlauts, are let through. The unsigned parameter matters, as
// std::isalnum is undefined for negative values.
bool is_domain_character(unsigned char c) { return std::isalnum(c) != 0 || c == '-' || c >= 0x80; }

/// Whether the text has the form name@domain, without blanks or characters that a mail system
/// would take for a separator.
bool is_mail_address(std::string_view address) {
    // A second at sign ends up in the domain, where is_domain_character refuses it.
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0) {
        return false;
    }
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    const auto separating = [](unsigned char c) {
        return c <= ' ' || c == 0x7F ||
               std::string_view("\"(),:;<>[]\\").find(static_cast<char>(c)) !=
                   std::string_view::npos;
    };
    // The domain "firma" passes without a full stop, but ".de", "firma." and "a..b" do not.
    return std::ranges::none_of(local, separating) && !domain.empty() && !domain.starts_with('.') &&
           !domain.ends_with('.') && !contains(domain, "..") &&
           std::ranges::all_of(domain,
                               [](unsigned char c) { return c == '.' || is_domain_character(c); });
}

}  // namespace

std::optional<StationEditor> StationEditor::open(Context& context) {
    if (!platform::file_exists(station_table_path(context))) {
        warnung(context, first_step);
        return std::nullopt;
    }
    std::optional<StationEditor> editor;
    attempt_or_warn(context, not_opened, [&] {
        // Both a table in use and an exception leave editor empty; they differ only in the warning
        // shown.
        if (auto table = open_for_editing(context)) {
            editor.emplace(StationEditor(context, std::move(*table)));
        } else {
            warnung(context, in_use);
        }
    });
    return editor;
}

std::vector<Record> StationEditor::rows() const {
    std::vector<Record> rows;
    attempt_or_warn(context_, not_opened, [&] {
        for (Record row : table_.records()) {
            // Memos are fetched while the table is being read, so that the returned rows carry
            // them. If reading fails midway, the rows gathered so far are returned after the
            // warning.
            row.load_memos();
            rows.push_back(std::move(row));
        }
    });
    return rows;
}

// Without a position the row is appended as a new station, otherwise it replaces the one there.
// The result is the row's position, or nothing when it was refused or not written.
std::optional<RecordNumber> StationEditor::save(std::optional<RecordNumber> position, Record row) {
    if (const auto objection = objection_to(row, position)) {
        warnung(context_, concat(*objection, " Weiter mit 'OK'..."));
        return std::nullopt;
    }
    modify_setupkern(row);
    const bool saved =
        attempt_or_warn(context_, "Die Station konnte nicht gespeichert werden!", [&] {
            if (position) {
                // Both folder names are worked out before the move begins, the old one from the
                // row still in the table. overwrite runs as its last step, after the folders have
                // their new name.
                move_station_folders(context_, table_, folder_name_of(table_.read(*position)),
                                     folder_name_of(row), [&] { overwrite(*position, row); });
            } else {
                position = append(row);
            }
        });
    return saved ? position : std::nullopt;
}

bool StationEditor::derive_lists(RecordNumber position) {
    return attempt_or_warn(context_, not_written, [&] {
        const Record stored = table_.read(position);
        Record derived = stored;
        modify_setupkern(derived);
        // Writes only if the derived lists differ from the stored ones. This path does not move
        // folders, so it relies on modify_setupkern leaving the fields behind folder_name_of
        // alone.
        if (check_scatter_change(stored, derived)) {
            overwrite(position, derived);
        }
    });
}

bool StationEditor::remove(RecordNumber position) {
    // Also false, without a warning, when the user declines. The station's folders stay on disk;
    // move_station_folders clears them if another station is moved to that name.
    return meldung(context_, "Soll der Eintrag wirklich gelöscht werden?"_1252) &&
           attempt_or_warn(context_, not_written, [&] {
               remove_row(table_, position);
               table_.flush();
           });
}

bool StationEditor::pack() {
    return attempt_or_warn(context_, not_written, [&] {
        // With five records of which two are removed, 3 < 5 and the table is packed. Packing
        // renumbers the records, so positions obtained earlier no longer hold.
        if (station_rows(table_).size() < table_.record_count()) {
            table_.pack();
        }
    });
}

std::optional<std::string> StationEditor::objection_to(const Record& row,
                                                       std::optional<RecordNumber> position) const {
    const std::string address = row.trimmed("EMAILADR");
    // Comes before the check of the form, so that characters a folder name cannot have get the
    // more precise message.
    if (!address.empty() && !station_folders(context_, address)) {
        return concat("Aus der E-Mail-Adresse '", address,
                      "' lässt sich kein Ordnername bilden! Bitte prüfen Sie die Adresse; die "
                      "Zeichen \\ / : * ? \" < > | sind nicht erlaubt."_1252);
    }
    for (const auto& [field, caption] : addresses) {
        if (const std::string text = row.trimmed(field); !text.empty() && !is_mail_address(text)) {
            return concat("Die E-Mail-Adresse '", text, "' im Feld '", caption,
                          "' ist ungültig! Eine Adresse hat die Form name@firma.de."_1252);
        }
    }
    // A station without an address has its folders under its id, so there is no address to
    // compare.
    if (address.empty()) {
        return std::nullopt;
    }
    for (const Record& other : rows()) {
        // Compares folder names because different addresses can share one. An existing station is
        // not compared with itself; for a new one position is empty and no row is skipped.
        if (other.position() != position && folder_name_of(other) == folder_name_of(row)) {
            return concat("Die E-Mail-Adresse '", address,
                          "' ergibt denselben Ordnernamen wie die der Station '",
                          other.trimmed("BEZEICH"),
                          "'! Jede Station benötigt eine eigene Adresse."_1252);
        }
    }
    return std::nullopt;
}

RecordNumber StationEditor::append(const Record& row) {
    append_row(table_, row);
    table_.flush();
    // The new row is the last one, and record numbers count from 1, so the count is its position.
    // Exclusive access keeps other programs from appending in between.
    return table_.record_count();
}

void StationEditor::overwrite(RecordNumber position, const Record& row) {
    update_row(table_, position, [&](Record& stored) { stored.assign(row); });
    // The row must be on disk when this returns, because move_station_folders then deletes the
    // note that could still undo the renames.
    table_.flush();
}

}  // namespace zodovez::synchronisation
