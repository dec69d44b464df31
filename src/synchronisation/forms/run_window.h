#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>
#include <string_view>

#include "synchronisation/run.h"
#include "widgets/status_window.h"

namespace zodovez::synchronisation {

/// What differs between the status windows of head office and station.
struct RunWindowStyle {
    std::string_view title;
    std::string_view ready;  ///< the Status line until the run begins
    QPixmap (*picture)();
    /// There is a button "Setup", and the Tab key stops at "Beenden" only.
    bool with_setup = false;
};

/// Counts the start pause down, performs one run and closes when that is complete.
class RunWindow : public StatusWindow {
public:
    using Job = std::function<RunEnd(const ResendQuestion&)>;

    RunWindow(Context& context, QtUi& ui, const RunWindowStyle& style, Job job);

    /// Says that there are no settings yet, and leaves it to the user to start the run.
    void wait_for_settings();

private:
    /// One tick of the countdown.
    void start_manager();
    void stop_countdown();
    void run();
    void open_setup();

    Context& context_;
    std::string_view ready_;
    Job job_;
    QTimer timer_;
    std::int64_t pause_;  ///< when the run starts, on the seconds clock
};

/// The window of relayhub.
class Serverwin : public RunWindow {
public:
    Serverwin(Context& context, QtUi& ui, Job job);
};

/// The window of relayfield.
class Remotewin : public RunWindow {
public:
    Remotewin(Context& context, QtUi& ui, Job job);
};

}  // namespace zodovez::synchronisation
