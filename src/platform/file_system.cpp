#include "platform/file_system.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "platform/file.h"
#include "platform/native.h"

namespace zodovez::platform {
namespace {

using namespace std::chrono_literals;

std::vector<native::Name> sorted_names(const Path& folder, std::string_view pattern) {
    std::vector<std::pair<std::string, native::Name>> keyed;
    for (auto& found : native::names_in(folder)) {
        if (auto name = upper(found.path.name()); matches_wildcards(name, pattern)) {
            keyed.emplace_back(std::move(name), std::move(found));
        }
    }
    std::ranges::sort(keyed, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<native::Name> names;
    for (auto& entry : keyed) {
        names.push_back(std::move(entry.second));
    }
    return names;
}

std::vector<Path> list_paths(const Path& folder, std::string_view pattern, bool folders) {
    std::vector<Path> paths;
    for (auto& name : sorted_names(folder, pattern)) {
        if (name.is_folder == folders) {
            paths.push_back(std::move(name.path));
        }
    }
    return paths;
}

/// Repeats an action for a moment while another program holds the file that it needs.
template <class Action>
auto patiently(const Action& action) {
    for (int tries_left = 100;; --tries_left) {
        try {
            return action();
        } catch (const Error& error) {
            if (error.number() != ErrorNumber::access_denied || tries_left == 0) {
                throw;
            }
        }
        std::this_thread::sleep_for(10ms);
    }
}

}  // namespace

bool file_exists(const Path& path) {
    const auto entry = entry_of(path);
    return entry && !entry->is_folder;
}

bool folder_exists(const Path& path) {
    const auto entry = entry_of(path);
    return entry && entry->is_folder;
}

std::vector<Entry> list_entries(const Path& folder, std::string_view pattern) {
    std::vector<Entry> entries;
    for (const auto& name : sorted_names(folder, pattern)) {
        if (auto entry = entry_of(name.path)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

std::vector<Path> list_files(const Path& folder, std::string_view pattern) {
    return list_paths(folder, pattern, false);
}

std::vector<Path> list_folders(const Path& folder, std::string_view pattern) {
    return list_paths(folder, pattern, true);
}

std::string read_file(const Path& path) { return File::open(path, Access::read_only).read_rest(); }

std::string read_file_if_present(const Path& path) {
    if (const auto file = File::try_open(path, Access::read_only)) {
        return file->read_rest();
    }
    return file_exists(path) ? read_file(path) : std::string();
}

void write_file(const Path& path, std::string_view bytes) {
    File::open(path, Access::shared, Creation::anew).write(0, bytes);
}

void replace_file(const Path& path, std::string_view bytes, Readers readers) {
    // The name is fixed, so that the next replacement clears away what a crash has left.
    const Path beside = path.with_suffix(".$$$").exactly_spelled();
    auto file = std::optional(
        patiently([&] { return File::open(beside, Access::exclusive, Creation::anew); }));
    try {
        if (readers == Readers::owner) {
            restrict_to_owner(beside);
        }
        file->write(0, bytes);
        file->flush();
        file.reset();
        patiently([&] { rename(beside, path); });
    } catch (const Error&) {
        file.reset();
        remove_file(beside);
        throw;
    }
    flush_folder(path.parent());
}

void append_to_file(const Path& path, std::string_view bytes, Flush flush) {
    constexpr ByteRange appending{0x7FFF'FFFF'0000, 1};
    File file = patiently([&] { return File::open(path, Access::shared, Creation::if_missing); });
    const auto lock = ByteLock::take(file, appending, LockKind::exclusive, 10s);
    if (!lock) {
        throw Error(ErrorNumber::locked, concat("Die Datei '", path.text(), "' bleibt gesperrt."));
    }
    const std::uint64_t end = file.size();
    try {
        file.write(end, bytes);
    } catch (const Error&) {
        file.truncate(end);
        throw;
    }
    if (flush == Flush::yes) {
        file.flush();
        if (end == 0) {
            flush_folder(path.parent());
        }
    }
}

void copy_file(const Path& from, const Path& to, Flush flush) {
    const File source = File::open(from, Access::read_only);
    File target = File::open(to, Access::shared, Creation::anew);
    std::string block(std::clamp<std::uint64_t>(source.size(), 1, 1 << 20), '\0');
    std::uint64_t offset = 0;
    while (const std::size_t count = source.read(offset, block)) {
        target.write(offset, std::string_view(block).substr(0, count));
        offset += count;
    }
    if (flush == Flush::yes) {
        target.flush();
    }
}

namespace {

void make_folders(const Path& folder, Flush flush) {
    if (folder.empty() || folder_exists(folder)) {
        return;
    }
    const Path parent = folder.parent();
    if (parent != folder) {
        make_folders(parent, flush);
    }
    if (!native::make_folder(folder)) {
        native::fail(folder, "als Verzeichnis angelegt");
    }
    if (flush == Flush::yes) {
        flush_folder(parent);
    }
}

}  // namespace

void make_folders(const Path& folder) { make_folders(folder, Flush::yes); }

void make_unflushed_folders(const Path& folder) { make_folders(folder, Flush::no); }

bool remove_tree(const Path& folder) {
    for (const auto& name : native::names_in(folder)) {
        if (name.is_link) {
            if (!remove_file(name.path)) {
                remove_folder(name.path);
            }
        } else if (name.is_folder) {
            remove_tree(name.path);
        } else if (!remove_file(name.path)) {
            set_read_only(name.path, false);
            remove_file(name.path);
        }
    }
    return remove_folder(folder);
}

void flush_file(const Path& path) { File::open(path, Access::shared).flush(); }

}  // namespace zodovez::platform
