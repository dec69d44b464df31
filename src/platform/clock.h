#pragma once

#include <chrono>

#include "base/date.h"

namespace zodovez::platform {

class Clock {
public:
    virtual ~Clock() = default;
    /// The local date and time.
    virtual DateTime now() const = 0;
    /// The time since 1970 in UTC, which summer time does not move.
    virtual std::chrono::milliseconds since_epoch() const = 0;
    virtual void sleep(std::chrono::milliseconds duration) = 0;
};

class SystemClock final : public Clock {
public:
    DateTime now() const override;
    std::chrono::milliseconds since_epoch() const override;
    void sleep(std::chrono::milliseconds duration) override;
};

/// The local date and time of a moment counted from 1970 in UTC.
DateTime local_time(std::chrono::milliseconds since_epoch);

}  // namespace zodovez::platform
