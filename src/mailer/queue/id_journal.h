#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/context.h"
#include "mailer/queue/id_set.h"
#include "platform/file.h"

namespace zodovez::mailer {

/// Issues the ids of mails and records, and keeps ENR.DAT, the list of all ids known in the folder.
class IdJournal {
public:
    explicit IdJournal(Context& context);
    ~IdJournal();

    /// A new id of 17 to 21 digits that ENR.DAT does not hold, now recorded there. Gives an id even
    /// when the file cannot be written.
    std::string einmal_nummer();

    /// Records those of the ids that ENR.DAT does not hold yet.
    void record(std::span<const std::string> ids);

private:
    /// Keeps other programs from adding ids, and reads those that they have added.
    platform::ByteLock lock_and_catch_up();
    void catch_up(const platform::File& file);
    void append(std::string_view entries);
    std::string choose_id();

    Context& context_;
    std::optional<platform::File> file_;
    std::uint64_t bytes_read_ = 0;
    bool ends_within_id_ = false;
    IdSet known_;
    std::optional<std::chrono::milliseconds> last_issued_;
    std::uint32_t counter_;
};

}  // namespace zodovez::mailer
