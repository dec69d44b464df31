#include "mailer/queue/mailer_program.h"

#include "base/text.h"
#include "common/messages.h"
#include "common/waits.h"
#include "platform/file_system.h"

namespace zodovez::mailer {
namespace {

constexpr std::chrono::milliseconds patience_for_start{11'000};
constexpr std::chrono::milliseconds between_probes{50};

/// A program that works in a folder WEBSHOP or SHOP finds the mailer above it.
Path mailer_path(const Path& folder) {
    Path here = folder / "MAILER.EXE";
    if (platform::file_exists(here)) {
        return here;
    }
    auto names = split(here.utf8(), "/");
    std::erase_if(names, [](std::string_view name) {
        return equal_ignoring_case(name, "WEBSHOP") || equal_ignoring_case(name, "SHOP");
    });
    return Path::from_utf8(join(names, "/"));
}

/// The pause between two probes, which ends early when the program that we started last ends,
/// since that is most often the mailer that is waited for.
void pause_between_probes(Context& context) {
    if (!context.launcher.last_started_runs()) {
        wait_for_others(context, between_probes);
        return;
    }
    context.ui.repaint();
    context.launcher.wait_for_last_started(between_probes);
    context.ui.repaint();
}

}  // namespace

bool istmaileran(Context& context) {
    return context.launcher.service_answers(mailer_service, context.folder);
}

bool runmailer(Context& context) {
    if (istmaileran(context)) {
        return false;
    }
    const Path program = mailer_path(context.folder);
    if (!platform::file_exists(program)) {
        warnung(context, viewtext(context, 2580) + upper(program.text()) + viewtext(context, 2581));
        return false;
    }
    return attempt(context, [&] { context.launcher.start(program, context.folder); });
}

void wait_for_mailer_start(Context& context) {
    for (auto left = patience_for_start;
         left.count() > 0 && !istmaileran(context) && context.launcher.last_started_runs();
         left -= between_probes) {
        pause_between_probes(context);
    }
}

void wait_for_mailer_end(Context& context) {
    while (istmaileran(context)) {
        pause_between_probes(context);
    }
}

void warte_auf_mailer(Context& context) {
    intern_meldung(context, "[300] Warte auf Mailer...");
    wait_for_mailer_start(context);
    intern_meldung(context, "[301] Warte auf Mailerende...");
    wait_for_mailer_end(context);
    intern_meldung(context, "[301]");
}

}  // namespace zodovez::mailer
