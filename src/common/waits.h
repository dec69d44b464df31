#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "common/context.h"

namespace zodovez {

/// Whole seconds since 2 January 2000, local time. Around midnight it waits for the new day.
std::int64_t seconds2000(Context& context);

/// A pause for the reader of a status line: scaled by the pace, and 121 seconds at most.
void warte(Context& context, int seconds);

/// A wait for another process or for a file in use, which the pace does not shorten.
/// The windows stay drawn.
void wait_for_others(Context& context, std::chrono::milliseconds duration);

/// A time of the schedule, such as a countdown, scaled by the pace.
std::chrono::milliseconds paced(const Context& context, std::chrono::milliseconds duration);

/// "2 Minuten und 5 Sekunden", "1 Minute", "1 Sekunde"; empty for no time.
std::string countdown_text(std::int64_t seconds);

/// Guards a loop against running for ever.
class LoopGuard {
public:
    explicit LoopGuard(int limit) : limit_(limit), left_(limit) {}
    /// True on call number `limit` - 1, after which the count begins again.
    bool notenddo();

private:
    int limit_;
    std::int64_t left_;
};

}  // namespace zodovez
