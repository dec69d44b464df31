/*
 * Tells the time in seconds and makes the program wait without letting its windows go blank. The
 * pauses end in wait_for_others, which sleeps in short slices and repaints between them; paced
 * scales a duration beforehand where the pace should count.
 */
#include "common/waits.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/text.h"

namespace zodovez {

using namespace std::chrono_literals;

std::int64_t seconds2000(Context& context) {
    for (;;) {
        const DateTime now = context.clock.now();
        // Rounds to the nearest second: 1499 ms gives 1 and waits on, 1500 ms gives 2 and is
        // accepted.
        const int second = (now.milliseconds + 500) / 1000;
        if (second > 1 && second < 86398) {
            return std::int64_t{now.date - Date(2000, 1, 2)} * 86400 + second;
        }
        wait_for_others(context, 100ms);
    }
}

void warte(Context& context, int seconds) {
    wait_for_others(context, paced(context, std::chrono::seconds(std::clamp(seconds, 0, 121))));
}

void wait_for_others(Context& context, std::chrono::milliseconds duration) {
    constexpr auto between_repaints = 50ms;
    context.ui.repaint();
    // 120 ms are slept as 50, 50 and 20. A duration of zero or less only repaints once.
    for (; duration > 0ms; duration -= between_repaints) {
        context.clock.sleep(std::min(duration, between_repaints));
        context.ui.repaint();
    }
}

std::chrono::milliseconds paced(const Context& context, std::chrono::milliseconds duration) {
    return std::chrono::milliseconds(
        std::llround(static_cast<double>(duration.count()) * context.pace));
}

std::string countdown_text(std::int64_t seconds) {
    std::vector<std::string> pieces;
    const auto add = [&](std::int64_t count, std::string_view unit) {
        if (count > 0) {
            pieces.push_back(fmt::format("{} {}{}", count, unit, count == 1 ? "" : "n"));
        }
    };
    add(seconds / 60, "Minute");
    add(seconds % 60, "Sekunde");
    return join(pieces, " und ");
}

bool LoopGuard::notenddo() {
    // With a limit of 5, the fourth call brings the count from 2 to 1. A limit below 2 misses 1
    // and never gives true.
    if (--left_ != 1) {
        return false;
    }
    left_ = limit_;
    return true;
}

}  // namespace zodovez
