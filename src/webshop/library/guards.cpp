/*
 * Keeps the memory behind three independent guards, so repeated calls must go to the same object.
 */
#include "webshop/library/guards.h"

#include <utility>

#include "base/text.h"

namespace zodovez::webshop {

bool Guards::prellschutz(Context& context) {
    using namespace std::chrono_literals;
    const auto now = context.clock.since_epoch();
    // The time is stored even when the call is reported as a repeat, so a quick series stays
    // blocked. Calls at 950 ms and 1020 ms do not count as a repeat, because the second has
    // changed.
    const auto last = std::exchange(last_trigger_, now);
    return last && now - *last < 100ms && now / 1s == *last / 1s;
}

bool Guards::istschonan(Context& context, std::string_view service) {
    const std::string_view name = is_blank(service) ? "ORDERPOST" : trim(service);
    if (!is_plain_file_name(name)) {
        throw Error(ErrorNumber::bad_argument, "Der Name des Dienstes ist nicht zulässig."_1252);
    }
    auto announcement = platform::announce_service(name, context.folder);
    if (!announcement) {
        return true;
    }
    // Held here for as long as this object lives.
    services_.push_back(std::move(announcement));
    return false;
}

bool Guards::notenddo(int limit) {
    if (!loop_) {
        if (limit <= 1) {
            return false;  // kept, it would never answer and block every later guard
        }
        loop_.emplace(limit);
    }
    const bool reached = loop_->notenddo();
    if (reached) {
        // The next call starts a new count with its own limit.
        loop_.reset();
    }
    return reached;
}

}  // namespace zodovez::webshop
