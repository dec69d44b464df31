#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/context.h"
#include "table/table.h"

namespace zodovez::webshop {

/// INTAKE.DAT, which tells how far the mail in hand has got, so that an interrupted one is finished
/// and not repeated. It holds one mail: no other may be begun before that is finished.
class IntakeNote {
public:
    /// Goes on from what the file says of this mail, if anything.
    IntakeNote(Context& context, std::string mail_id);

    /// Does a step, unless an earlier try has done it. `gauge` is a count in the step's own file
    /// that the step raises; it is on the disk before the step begins.
    void once(const std::string& step, std::int64_t gauge, const std::function<void()>& action);
    /// Appends the row, unless an earlier try has appended one. That row is known by what it held
    /// in `fields`, so the mail need not come out the same each time that it is prepared.
    void append_once(const std::string& step, Table& table, const Record& row,
                     std::initializer_list<std::string_view> fields);
    bool has_begun(const std::string& step) const { return steps_.contains(step); }

private:
    struct Step {
        std::int64_t gauge = 0;
        std::string row{};  ///< the fingerprint of the row that it appends
    };

    void begin(const std::string& name, Step step);

    Context& context_;
    std::string mail_id_;
    std::map<std::string, Step> steps_;
};

/// The id of the mail that was begun and is not known to have left the inbox.
std::optional<std::string> interrupted_mail(const Context& context);

/// Drops a note whose mail is no longer in the inbox. Throws when the inbox cannot be looked into.
void drop_stale_intake_note(Context& context);

/// Drops the note of a mail that has left the inbox.
void drop_intake_note(Context& context);

}  // namespace zodovez::webshop
