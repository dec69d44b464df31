/*
 * Builds a head office and stations as real installations in temporary folders and runs their
 * programs as processes. install gives a branch its office, programs and mail settings; without
 * accounts of the caller's own, the branches exchange mail through the shared folder post_. The
 * head office is installed first and must stay the first branch, since head_office and run tell it
 * by that place. business_data then reduces a site to a map that can be compared with another
 * site's.
 */
#include "support/company/company.h"

#include <fmt/format.h>

#include <stdexcept>

#include "base/text.h"
#include "platform/file_system.h"
#include "sample/company/setup.h"
#include "support/programs.h"
#include "synchronisation/stations/station_editor.h"
#include "synchronisation/stations/station_table.h"

namespace zodovez::test {
namespace {

using namespace synchronisation;

std::string address_of(std::string_view name) { return concat(name, "@example.org"); }

void save(StationEditor& stations, std::optional<RecordNumber> position, const Record& row) {
    if (!stations.save(position, row)) {
        throw std::runtime_error("the station's settings were refused");
    }
}

// SYNCHROKEY is left out, so two records that differ in nothing else count as equal. Text loses
// its padding and other types are taken raw. Each value ends with a bar, so "AB" and "C" give
// "AB|C|", which differs from what "A" and "BC" give.
std::string content_of(const Record& record) {
    std::string content;
    for (const Field& field : record.structure().fields()) {
        if (field.name != "SYNCHROKEY") {
            content += field.holds_text() ? record.trimmed(field) : std::string(record.raw(field));
            content += '|';
        }
    }
    return content;
}

}  // namespace

Company::Company(const sample::OfficeSize& size, Accounts accounts)
    : size_(size), accounts_(std::move(accounts)) {
    Branch& head = install("zentrale", "Abgleich", "RELAYHUB.EXE");
    install_programs(head.context, {"RELAYDESK.EXE"});
    create_host_db(head.context);
    write_exchange_account(head.context, "Abgleich");
}

void Company::list_station(std::string_view name) {
    sample::enter_station(head_office().context, name, address_of(name), head_office().address);
}

Branch& Company::open_station(std::string_view name) {
    list_station(name);
    return install(name, "REMOTE", "RELAYFIELD.EXE");
}

void Company::change_settings(const Branch& station, const std::function<void(Record&)>& change) {
    StationEditor stations = StationEditor::open(head_office().context).value();
    for (Record& row : stations.rows()) {
        // The address ties a branch to its row, as open_station derives both from the same name.
        if (row.trimmed("EMAILADR") == station.address) {
            change(row);
            save(stations, row.position(), row);
        }
    }
}

void Company::run(const Branch& branch) const {
    // The address of the object decides, so a copy of the head office would be run as a station.
    const char* program = &branch == &branches_.front() ? "RELAYHUB.EXE" : "RELAYFIELD.EXE";
    platform::Command command = command_for(branch.context, program);
    command.environment.insert(environment.begin(), environment.end());
    const Outcome outcome = test::run(command, patience);
    // A logged error fails the run even when the program exits with 0. The first log is sought
    // through for_reading because the program may have been redirected to the substitute folder.
    const std::string logged =
        platform::read_file_if_present(branch.context.drive_c.for_reading("RURIRIR.LOG")) +
        platform::read_file_if_present(branch / "REMOTE.LOG");
    if (outcome.exit_code != 0 || !logged.empty()) {
        throw std::runtime_error(fmt::format("{} of {} ended with {}\n{}{}", program,
                                             branch.address, outcome.exit_code, outcome.output,
                                             to_utf8(logged)));
    }
}

void Company::run_round() const {
    for (const Branch& branch : branches_) {
        run(branch);
    }
}

std::size_t Company::waiting_mails(const Branch& branch) const {
    return platform::list_files(post_ / branch.address / "new").size();
}

std::vector<Path> Company::folders() const {
    std::vector<Path> folders{post_.path()};
    for (const Branch& branch : branches_) {
        folders.push_back(branch.root.path());
    }
    return folders;
}

Branch& Company::install(std::string_view name, std::string_view account_name,
                         std::string_view program) {
    // A deque keeps references to its elements valid when it grows at the end, so a Branch& handed
    // out earlier survives further installs.
    Branch& branch = branches_.emplace_back();
    branch.address = address_of(name);
    sample::make_office(branch.context.folder, size_);
    install_programs(branch.context, {program, "MAILER.EXE"});

    const mailer::Account servers =
        accounts_ ? accounts_(branch.address) : sample::folder_account(post_.path());
    platform::write_file(branch.context.windows.folder / "JOXMAIL.INI",
                         sample::account_section(servers, account_name, branch.address));
    return branch;
}

Table open_table(const Site& site, std::string_view name) {
    return Table::open(site / concat("DATEN\\", name, ".DBF"), Access::shared);
}

std::map<std::string, std::string> business_data(const Site& site) {
    std::map<std::string, std::string> data;
    for (const std::string_view name : sample::table_names) {
        const Table table = open_table(site, name);
        for (const Record& record : table.records()) {
            // A record that stands twice shows as doubled content.
            data[concat(name, " ", record.trimmed("EINMALID"))] += content_of(record);
        }
    }
    // Line-item files lie two folders down, by year and month; files directly in DATEN or in a
    // year's folder are not collected here.
    for (const Path& year : platform::list_folders(site / "DATEN")) {
        for (const Path& month : platform::list_folders(year)) {
            for (const Path& file : platform::list_files(month)) {
                data[relative_text(site.context, file)] = platform::read_file(file);
            }
        }
    }
    return data;
}

}  // namespace zodovez::test
