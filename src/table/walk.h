#pragma once

#include <memory>
#include <string>
#include <utility>

#include "table/open_table.h"

namespace zodovez::storage {

/// What a `Cursor` does. It stands before its first record until `next` is called.
class Walk {
public:
    Walk(const DataFile& data, Deleted deleted) : record_(data.structure()), deleted_(deleted) {}
    virtual ~Walk() = default;

    bool at_end() const { return at_end_; }
    Record& record() { return record_; }
    void next();

private:
    /// Puts the next record, deleted or not, into `record()`. False when there is none.
    virtual bool step() = 0;

    Record record_;
    Deleted deleted_;
    bool at_end_ = false;
};

std::unique_ptr<Walk> walk_stored(const DataFile& data, Deleted deleted, RecordNumber first);

/// Over the entries whose keys begin with `prefix`. Without one, the walk is over before it starts.
std::unique_ptr<Walk> walk_in_order(OpenTable& table, const std::shared_ptr<Order>& order,
                                    Deleted deleted, std::optional<std::string> prefix);

/// The first record that is not deleted among those whose keys begin with `prefix`, as the walk
/// over them would give it first.
std::optional<Record> first_in_order(OpenTable& table, const std::shared_ptr<Order>& order,
                                     std::string prefix);

}  // namespace zodovez::storage
