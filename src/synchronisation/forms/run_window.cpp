/*
 * Runs the job of a status window, either when the start pause is over or when the user presses
 * "Starten". A timer drives the countdown, and whatever the user does instead of waiting stops it
 * for good. Both ways meet in `run`, whose result closes the window or makes it ready for another
 * start. The two window classes at the end differ only in the style they pass on.
 */
#include "synchronisation/forms/run_window.h"

#include "base/text.h"
#include "common/waits.h"
#include "synchronisation/forms/pictures.h"
#include "synchronisation/forms/warte_fenster_sync.h"
#include "synchronisation/relayfield/remote.h"
#include "synchronisation/relayhub/server.h"

namespace zodovez::synchronisation {
namespace {

constexpr RunWindowStyle head_office{.title = "movanepro Zodovez: Synchronisationstool [Server]",
                                     .ready = relayhub_ready,
                                     .picture = network_picture,
                                     .with_setup = true};

constexpr RunWindowStyle station{.title = "movanepro Zodovez: Synchronisation [Remote]",
                                 .ready = relayfield_ready,
                                 .picture = computer_picture};

constexpr std::chrono::milliseconds between_ticks{250};

std::int64_t end_of_start_pause(Context& context) {
    const auto pause = paced(context, std::chrono::seconds(start_pause_seconds));
    // Rounded up to whole seconds, so that a pause of 2.5 seconds counts as 3 and is not cut
    // short.
    return seconds2000(context) + std::chrono::ceil<std::chrono::seconds>(pause).count();
}

}  // namespace

RunWindow::RunWindow(Context& context, QtUi& ui, const RunWindowStyle& style, Job job)
    : StatusWindow(ui, style.title),
      context_(context),
      ready_(style.ready),
      job_(std::move(job)),
      pause_(end_of_start_pause(context)) {
    setObjectName("MASTER");
    set_picture(style.picture());
    ui.show_status(style.ready);

    QPushButton* start = add_button("Command2", "Starten", [this] { run(); });
    if (style.with_setup) {
        add_button("Command3", "Setup", [this] { open_setup(); })->setFocusPolicy(Qt::ClickFocus);
        start->setFocusPolicy(Qt::ClickFocus);
    }
    add_button("Command1", "Beenden", [this] { joxdown(); });
    // The focus policy does not hold `setFocus` back, so "Starten" has the focus at first even
    // where Tab passes it by.
    start->setFocus();

    connect(&timer_, &QTimer::timeout, this, [this] { start_manager(); });
    // Without this, a late tick could start a run after the window was closed.
    connect(this, &QDialog::finished, &timer_, &QTimer::stop);
    timer_.start(paced(context, between_ticks));
}

void RunWindow::wait_for_settings() {
    stop_countdown();
    context_.ui.show_status("Es liegen noch keine Einstellungen vor!");
}

void RunWindow::start_manager() {
    // With `pause_` at 1000 and the clock at 997, 3 seconds are left and shown. From 1000 on
    // nothing is left, and the run starts.
    if (const std::int64_t left = pause_ - seconds2000(context_); left > 0) {
        context_.ui.show_details(concat("Pause: ", countdown_text(left)));
    } else {
        run();
    }
}

void RunWindow::stop_countdown() {
    timer_.stop();
    context_.ui.show_details("");
}

void RunWindow::run() {
    // The timer has to stop first: the pause is over by now, and a tick during the question's own
    // event loop would enter `run` again.
    stop_countdown();
    const auto ask = [this](std::string_view question) {
        // Closing the question in any other way than accepting it counts as no.
        return WarteFensterSync(context_, question, this).exec() == QDialog::Accepted;
    };
    work([&] {
        // Stays like this if the job breaks off inside `attempt` before it returns a result, so a
        // failed run does not close the window.
        RunEnd end = RunEnd::window_stays;
        attempt(context_, [&] { end = job_(ask); });
        if (end == RunEnd::program_ends) {
            accept();
        } else {
            // Whatever step the run had reached, the window now waits for "Starten" again.
            context_.ui.show_status(ready_);
        }
    });
}

void RunWindow::open_setup() {
    stop_countdown();
    const Path program = context_.folder / "RELAYDESK.EXE";
    if (!attempt(context_, [&] { context_.launcher.start(program, context_.folder); })) {
        warn_for_administrator(context_,
                               "Die Datei 'RELAYDESK.EXE' konnte nicht gestartet werden.");
    }
}

Serverwin::Serverwin(Context& context, QtUi& ui, Job job)
    : RunWindow(context, ui, head_office, std::move(job)) {}

Remotewin::Remotewin(Context& context, QtUi& ui, Job job)
    : RunWindow(context, ui, station, std::move(job)) {}

}  // namespace zodovez::synchronisation
