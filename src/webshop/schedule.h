#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "webshop/shop.h"

namespace zodovez::webshop {

/// The traffic light: idle, in a cycle, or paused on request.
enum class Light { green, amber, red };

/// Decides when a mail cycle runs, and serves the requests that other programs leave as files.
/// Failures go to the error log.
class Schedule {
public:
    /// The first cycle is due in 20 seconds.
    Schedule(Shop& shop, std::function<void(Light)> ampel);

    /// Whether the time for a cycle has come, and no other program has asked for a pause.
    bool cycle_is_due();
    /// Runs a cycle when it is due or asked for directly, and then shows the pause.
    void bestell_abruf(bool direct);
    /// Sets the light and shows how long the pause still lasts. New mail in the inbox ends it.
    void show_pause();
    /// Begins or ends the pause that STOP.INF asks for, or starts what WEBSHOP.INF asks for.
    void check_markers();

private:
    void run_cycle(bool direct);
    void count_down();
    void pause_for(std::chrono::seconds duration);
    void begin_stop();
    void keep_stop();
    Path file(std::string_view name) const { return shop_.context.folder / name; }

    Shop& shop_;
    std::function<void(Light)> ampel_;
    bool mail_waits_ = false;  ///< what is in the inbox does not cut the pause short
    bool stop_ = false;
    std::chrono::milliseconds stoptime_{};
};

}  // namespace zodovez::webshop
