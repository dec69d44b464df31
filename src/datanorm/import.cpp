/*
 * Carries an import from opening its tables to transferring the articles. dn5 opens everything in
 * a chain that stops at the first failure, so an Import exists only with all its tables. After
 * that a supplier is chosen and files are read, in either order, and transfer() needs both a
 * supplier and articles. Steps that can fail run inside carry_out, which turns an exception into a
 * message and a false result. The state between the steps is lie_, articles_, the two group tables
 * and the current settings.
 */
#include "datanorm/import.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/text.h"
#include "common/messages.h"
#include "datanorm/reading/work_table.h"
#include "platform/file_system.h"

namespace zodovez::datanorm {
namespace {

constexpr std::string_view needs_rights =
    " Starten Sie die Anwendung bitte mit Administrator-Rechten. Weiter mit 'OK'...";

void warn_in_use(Context& context, std::string_view file) {
    warnung(context, fmt::format("Die Datei '{}' wird bereits verwendet! Vermutlich läuft die "
                                 "Datanorm-Schnittstelle schon. Bitte beenden Sie das andere "
                                 "Programm und starten Sie erneut. Weiter mit 'OK'..."_1252,
                                 file));
}

// Tests by trying to open the file for this program alone; the trial handle is gone again when the
// function returns. A missing file, a folder or a read-only file does not count as in use, so such
// a case shows up in the caller's next step with that step's own message.
bool is_in_use(const Path& file) {
    const auto entry = platform::entry_of(file);
    return entry && !entry->is_folder && !entry->read_only &&
           !platform::File::try_open(file, Access::exclusive);
}

bool make_work_folder(Context& context) {
    // The result of the attempt is ignored on purpose: what counts is whether the folder exists
    // afterwards.
    attempt(context, [&] { platform::make_folders(work_folder(context)); });
    if (platform::folder_exists(work_folder(context))) {
        return true;
    }
    warnung(context,
            concat("Das Verzeichnis 'IMPORT' konnte nicht angelegt werden!", needs_rights));
    return false;
}

std::optional<Table> make_group_table(Context& context, const GroupLayout& layout) {
    const std::string file = concat("IMPORT\\", layout.name, ".DBF");
    std::optional<Table> table;
    // A file in use leaves the step without an exception, so `made` is true and the empty table is
    // returned after just the one warning.
    const bool made = attempt(context, [&] {
        if (is_in_use(context.folder / file)) {
            warn_in_use(context, file);
            return;
        }
        table = create_work_table(context, layout.name, layout.structure);
        index_work_table(*table, layout.key);
    });
    if (!made) {
        // If `table` is set, the file was created and only the indexing failed, hence "geladen";
        // otherwise creating it failed, hence "angelegt". Either way the caller gets nothing.
        warnung(context, concat("Die Datei '", file, "' konnte nicht ",
                                table ? "geladen" : "angelegt", " werden!", needs_rights));
        return std::nullopt;
    }
    return table;
}

std::optional<Table> open_suppliers(Context& context) {
    const Path path = context.folder / "DATEN\\DATA004.DBF";
    std::optional<Table> table;
    // Checked first because a missing file calls for different advice than one that cannot be
    // opened.
    if (!platform::file_exists(path)) {
        warnung(context,
                "Die Datei 'DATEN\\DATA004.DBF' konnte nicht gefunden werden. Bitte starten Sie "
                "zunächst einmal die Zodovez, damit diese Datenbanken angelegt werden. Weiter mit "
                "'OK'..."_1252);
    } else if (!attempt(context, [&] { table = Table::open(path, Access::read_only); })) {
        warnung(context,
                "Die Datei 'DATEN\\DATA004.DBF' konnte nicht geladen werden. Bitte starten Sie "
                "dieses Modul mit Administrator-Rechten! Weiter mit 'OK'...");
    }
    return table;
}

std::optional<SettingsTable> open_settings(Context& context) {
    constexpr std::string_view file = "DATEN\\LFTSET.DBF";
    std::optional<SettingsTable> table;
    // Opening has two ways to fail: an exception means that the file could not be loaded, and an
    // empty result is reported as a file in use.
    if (!attempt(context, [&] { table = SettingsTable::open(context); })) {
        warnung(context,
                concat("Die Datei '", file, "' konnte nicht geladen werden!", needs_rights));
    } else if (!table) {
        warn_in_use(context, file);
    }
    return table;
}

}  // namespace

Import::Import(Context& context, Dialogs& dialogs, Table dataw, Table datar, Table data004,
               SettingsTable lftset)
    : context_(context),
      dialogs_(dialogs),
      dataw_(std::move(dataw)),
      datar_(std::move(datar)),
      data004_(std::move(data004)),
      lftset_(std::move(lftset)) {}

// Each step runs only if the one before it succeeded. The failing step has already shown its
// message, so the user sees one message and not a series.
std::optional<Import> Import::dn5(Context& context, Dialogs& dialogs) {
    auto dataw =
        make_work_folder(context) ? make_group_table(context, dataw_layout()) : std::nullopt;
    auto datar = dataw ? make_group_table(context, datar_layout()) : std::nullopt;
    return datar ? start(context, dialogs, std::move(*dataw), std::move(*datar)) : std::nullopt;
}

std::optional<Import> Import::start(Context& context, Dialogs& dialogs, Table dataw, Table datar) {
    auto data004 = open_suppliers(context);
    auto lftset = data004 ? open_settings(context) : std::nullopt;
    if (!lftset) {
        return std::nullopt;
    }
    return Import(context, dialogs, std::move(dataw), std::move(datar), std::move(*data004),
                  std::move(*lftset));
}

// The inner catch only notes the text of the error for the message and throws on, so that attempt
// still sees the exception. For one not derived from std::exception the cause stays empty.
bool Import::carry_out(std::string_view failure, const std::function<void()>& step) const {
    std::string cause;
    const bool done = attempt(context_, [&] {
        try {
            step();
        } catch (const std::exception& error) {
            cause = error.what();
            throw;
        }
    });
    if (!done) {
        warnung(context_, concat(failure, crlf, crlf, cause, crlf, crlf, "Weiter mit 'OK'..."));
    }
    return done;
}

// After a failure the list is empty, just as when there are no suppliers; only the message tells
// the two apart.
std::vector<Supplier> Import::suppliers() const {
    std::vector<Supplier> all;
    carry_out("Die Lieferanten konnten nicht gelesen werden!",
              [&] { all = suppliers_of(data004_); });
    return all;
}

// The old choice goes first and the new one is set only once its settings are loaded. A failure
// thus leaves no supplier chosen, and ready() cannot pair a supplier with another one's settings.
// `supplier` must not refer to the object behind lie(), which the reset destroys.
bool Import::choose_supplier(const Supplier& supplier) {
    lie_.reset();
    return carry_out("Die Einstellungen des Lieferanten konnten nicht geladen werden!", [&] {
        lftset_.choose(supplier.liefernr);
        lie_ = supplier;
    });
}

// Both numbers are trimmed before they are compared, so padding does not matter. An unknown number
// leaves the earlier choice in place.
bool Import::choose_supplier(std::string_view liefernr) {
    const std::vector<Supplier> all = suppliers();
    const auto found = std::ranges::find(all, trim(liefernr),
                                         [](const Supplier& one) { return trim(one.liefernr); });
    return found != all.end() && choose_supplier(*found);
}

// `change` works on a copy, so the current settings stay as they are until the store. If the copy
// comes out equal, nothing is written and the result is true. `change` runs outside carry_out, so
// its exceptions reach the caller.
bool Import::change_settings(const std::function<void(SupplierSettings&)>& change) {
    SupplierSettings changed = settings();
    change(changed);
    return changed == settings() || carry_out("Die Einstellung konnte nicht gespeichert werden!",
                                              [&] { lftset_.store(changed); });
}

// False covers three cases: no header was found, the user declined, or something threw. `reader`
// runs only after the confirmation, which is why a refused file changes nothing.
bool Import::read(const Path& file, const std::function<void(const FileHeader&)>& reader) {
    bool was_read = false;
    carry_out("Die Datei konnte nicht eingelesen werden!", [&] {
        if (const auto header = datanorm_v(context_, file); header && dialogs_.confirm(*header)) {
            reader(*header);
            was_read = true;
        }
    });
    return was_read;
}

bool Import::read_articles(const Path& file) {
    return read(file, [&](const FileHeader& header) {
        // Without this the old articles would survive a failed read, as the assignment below
        // happens only after the new ones are complete.
        articles_.reset();
        articles_ = WorkArticles::datanorm_artikel(context_, dialogs_, header);
    });
}

bool Import::read_product_groups(const Path& file) {
    // Nothing is reset here, unlike for articles: the groups are added to those already in the
    // table.
    return read(file, [&](const FileHeader& header) { datanorm_s(dataw_, header); });
}

bool Import::read_discount_groups(const Path& file) {
    return read(file, [&](const FileHeader& header) { datanorm_r(datar_, header); });
}

// The check comes first because the step dereferences lie_ and articles_.
Outcome Import::transfer() {
    if (!ready()) {
        return Outcome::refused;
    }
    // Stays at this value if the step throws, so the result of carry_out is not needed.
    Outcome outcome = Outcome::failed;
    carry_out(
        "Der Datenimport wurde wegen eines Fehlers abgebrochen! Bitte beheben Sie die Ursache und "
        "wiederholen Sie den Import. Dabei wird kein Artikel doppelt angelegt.",
        [&] {
            outcome =
                dn_schreiben(context_, dialogs_, {*lie_, settings(), *articles_, dataw_, datar_});
        });
    return outcome;
}

}  // namespace zodovez::datanorm
