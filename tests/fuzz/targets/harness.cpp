/*
 * Holds the shared checks of the fuzz targets and the means to give each input the same site. A
 * broken promise is thrown as a std::logic_error, which passes through `accepted`, since that
 * catches an `Error` only. A Snapshot reads the whole tree into memory once, and each restore
 * writes it out again.
 */
#include "fuzz/targets/harness.h"

#include <stdexcept>

#include "base/text.h"
#include "platform/file_system.h"
#include "table/table.h"

namespace zodovez::fuzz {

void require(bool kept, std::string_view promise) {
    if (!kept) {
        throw std::logic_error(concat("broken promise: ", promise));
    }
}

std::vector<mailer::Attachment> files_in(std::string_view input) {
    std::vector<mailer::Attachment> files;
    // The line break before a mark belongs to the mark, not to the content: "==> A\nxy\n==> B\nz"
    // gives A with "xy" and B with "z".
    for (const std::string_view piece : split(after(input, "==> "), "\n==> ")) {
        files.push_back({std::string(before(piece, "\n")), std::string(after(piece, "\n"))});
    }
    return files;
}

void require_no_surprise(const test::Site& site) {
    const std::string log = site.logged();
    const std::string number = std::to_string(static_cast<int>(ErrorNumber::unexpected));
    require(!contains(log, concat(site.context.log.style.before_number, number)),
            concat("nothing unexpected is logged\n", log));
}

void require_sound_indexes(const Path& table) {
    const auto findings = Table::open(table, Access::read_only).check_indexes();
    require(findings.empty(), concat("the tags are right\n", join(findings, "\n")));
}

Snapshot::Snapshot(test::Site& site) : site_(site), time_(site.clock.time) {
    take(site.root.path());
}

void Snapshot::take(const Path& folder) {
    // A folder is noted before what it holds, so restore meets parents before their children.
    folders_.push_back(folder.exactly_spelled());
    for (const platform::Entry& entry : platform::list_entries(folder)) {
        if (entry.is_folder) {
            take(entry.path);
        } else {
            files_.emplace_back(entry.path.exactly_spelled(), platform::read_file(entry.path));
        }
    }
}

void Snapshot::restore() const {
    // Removing the whole tree also removes what an input has added. The folders must stand again
    // before the files are written into them.
    platform::remove_tree(site_.root.path());
    for (const Path& folder : folders_) {
        platform::make_folders(folder);
    }
    for (const auto& [path, bytes] : files_) {
        platform::write_file(path, bytes);
    }
    // This state lives outside the files. The log keeps its style alone, which require_no_surprise
    // needs to find an error number.
    site_.clock.time = time_;
    site_.ui = {};
    site_.launcher.started.clear();
    site_.context.log = {site_.context.log.style};
}

}  // namespace zodovez::fuzz
