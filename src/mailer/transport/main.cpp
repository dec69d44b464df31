/*
 * Starts the mailer as a process: it puts the system's clock and launcher and a silent user
 * interface into a context, runs the mailer once and turns the outcome into the exit code, 0 or 1.
 */
#include "common/context.h"
#include "mailer/transport/mailer_log.h"
#include "mailer/transport/mailer_run.h"

namespace {

/// The mailer has no window.
class NoUi final : public zodovez::Ui {
public:
    void warn(std::string_view /*title*/, std::string_view /*text*/) override {}
    // With nobody there to answer, every question counts as declined.
    bool ask(std::string_view /*title*/, std::string_view /*text*/) override { return false; }
    void show_status(std::string_view /*text*/) override {}
    void show_details(std::string_view /*text*/) override {}
    void repaint() override {}
};

}  // namespace

int main() {
    using namespace zodovez;
    platform::SystemClock clock;
    NoUi ui;
    SystemLauncher launcher;
    Context context{Places::of_this_process(), clock, ui, launcher, {mailer::mailer_log}};
    return mailer::run_mailer(context) ? 0 : 1;
}
