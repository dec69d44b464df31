#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/context.h"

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
    bool has_begun(const std::string& step) const { return gauges_.contains(step); }

private:
    Context& context_;
    std::string mail_id_;
    std::map<std::string, std::int64_t> gauges_;
};

/// The id of the mail that was begun and is not known to have left the inbox.
std::optional<std::string> interrupted_mail(const Context& context);

/// Drops the note of a mail that has left the inbox.
void drop_intake_note(Context& context);

}  // namespace zodovez::webshop
