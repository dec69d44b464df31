#include "mailer/queue/mail_tables.h"

#include "base/text.h"
#include "common/waits.h"
#include "mailer/queue/rescue.h"
#include "platform/file_system.h"

namespace zodovez::mailer {
namespace {

constexpr int attempts_to_open = 10;
constexpr std::chrono::milliseconds between_attempts{100};

std::vector<Field> queue_fields() {
    return {Field::text("KONTO", 250),   Field::text("EMAILTO", 250), Field::text("EMAILCC", 250),
            Field::text("SUBJECT", 250), Field::memo("MSG"),          Field::memo("ANLAGEN"),
            Field::text("IDNUMMER", 25)};
}

std::optional<Table> open_once(Context& context, std::string_view name,
                               const Structure& structure) {
    std::optional<Table> opened;
    with_rescue(context, name, [&] {
        auto table = Table::open_or_create(context.folder / name, structure, Access::shared);
        if (table && table->record_count() > 0) {
            // A file that was cut short opens all the same.
            table->read(table->record_count());
        }
        opened = std::move(table);
    });
    return opened;
}

bool remove_even_if_read_only(const Path& file) {
    platform::set_read_only(file, false);
    return platform::remove_file(file);
}

}  // namespace

Structure queue_structure() { return Structure(queue_fields()); }

Structure journal_structure() {
    auto fields = queue_fields();
    fields.insert(fields.end(), {Field::logical("GESENDET"), Field::logical("MAILOUT"),
                                 Field::date("DATUM"), Field::text("UHRZEIT", 8)});
    return Structure(std::move(fields));
}

std::optional<Table> try_open_or_renew(Context& context, std::string_view name,
                                       const Structure& structure) {
    for (int attempts = 1;; ++attempts) {
        auto table = open_once(context, name, structure);
        if (table || attempts == attempts_to_open) {
            return table;
        }
        for (const auto& file : files_of_table(context.folder / name)) {
            platform::set_read_only(file, false);
        }
        wait_for_others(context, between_attempts);
    }
}

Table open_or_renew(Context& context, std::string_view name, const Structure& structure) {
    auto table = try_open_or_renew(context, name, structure);
    if (!table) {
        throw Error(ErrorNumber::access_denied,
                    concat(name, " wird von einem anderen Programm benutzt."));
    }
    return std::move(*table);
}

bool is_for(const Record& row, std::string_view account) {
    if (row.structure().find("KONTO") == nullptr) {
        return true;
    }
    const std::string owner = row.trimmed("KONTO");
    return owner.empty() || equal_ignoring_case(owner, trim(account));
}

bool discard_if_empty(const Path& table) {
    if (platform::file_exists(table)) {
        const auto alone = Table::try_open(table, Access::exclusive);
        if (!alone || !alone->records().at_end()) {
            return false;
        }
    }
    // A memo file that is left alone harms nobody, but a table without one is damaged: so the
    // table's removal is on the disk before the memo file's, also after a power cut.
    if (!remove_even_if_read_only(table)) {
        return false;
    }
    platform::flush_folder(table.parent());
    return remove_even_if_read_only(table.with_extension(".FPT"));
}

}  // namespace zodovez::mailer
