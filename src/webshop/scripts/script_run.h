#pragma once

#include <cstdint>

#include "mailer/queue/mail.h"
#include "webshop/shop.h"

namespace zodovez::webshop {

/// What a section's script has used up, together with the scripts that it has called.
struct ScriptCost {
    std::uint64_t steps = 0;
    std::uint64_t characters = 0;  ///< of all texts that its expressions have worked on
};

/// What the scripts of one mail share.
struct ScriptRun {
    Shop& shop;
    mailer::ReceivedMail loadmail;  ///< a copy, so that changing it changes no mail
    std::string servermail{};       ///< the sender as received
    /// A mail that has to wait is prepared anew in every cycle, and must not be answered in each.
    bool was_answered = shop.answered_by_script.contains(loadmail.id);
    ScriptCost cost{};
    int depth = 0;  ///< the number of scripts that are running within each other
};

}  // namespace zodovez::webshop
