#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "table/file_access.h"
#include "table/node.h"

namespace zodovez::storage {

/// Sorts any number of entries in bounded memory. What does not fit waits in a scratch file.
class EntrySorter {
public:
    EntrySorter(std::size_t key_length, Path scratch, std::size_t memory = std::size_t{16} << 20);
    EntrySorter(const EntrySorter&) = delete;
    EntrySorter& operator=(const EntrySorter&) = delete;
    ~EntrySorter();

    void add(Entry entry);
    /// Visits all entries in order, once.
    void drain(const std::function<void(Entry)>& visit);

private:
    /// The entries in memory, each as its key and a big-endian record number, in order.
    std::vector<const char*> sorted() const;
    Entry entry_at(const char* item) const;
    void spill();
    void merge(const std::function<void(Entry)>& visit) const;

    std::size_t item_size_;
    std::size_t items_per_run_;
    std::string items_;
    Path scratch_path_;
    std::optional<File> scratch_;
    /// Where each sorted run in the scratch file ends.
    std::vector<std::uint64_t> run_ends_;
};

}  // namespace zodovez::storage
