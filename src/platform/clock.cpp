#include "platform/clock.h"

#include <thread>

namespace zodovez::platform {

DateTime SystemClock::now() const { return local_time(since_epoch()); }

std::chrono::milliseconds SystemClock::since_epoch() const {
    return std::chrono::floor<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
}

void SystemClock::sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

}  // namespace zodovez::platform
