#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "datanorm/dialogs.h"
#include "table/table.h"

namespace zodovez::datanorm {

/// The articles that the table holds when a merge begins, by `number_key`.
class KnownArticles {
public:
    /// The supplier's records behind the first `older_records` are taken as appended by an
    /// interrupted transfer.
    KnownArticles(Context& context, Dialogs& dialogs, const Table& data003,
                  std::string_view liefernr, RecordNumber older_records);

    /// The article of that number that comes first in the table's first tag. Articles without a
    /// number and those of the interrupted transfer are not found.
    std::optional<RecordNumber> find(const std::string& key) const;
    /// The next article of that number that the interrupted transfer has appended. Each is given
    /// once, so a number that a file has twice is neither lost nor appended a third time.
    std::optional<RecordNumber> take_appended(const std::string& key);

private:
    std::unordered_map<std::string, RecordNumber> known_;
    std::multimap<std::string, RecordNumber> appended_;
};

}  // namespace zodovez::datanorm
