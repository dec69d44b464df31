#include "synchronisation/run.h"

#include <algorithm>

#include "base/text.h"
#include "common/messages.h"
#include "common/waits.h"
#include "synchronisation/stations/peer_folders.h"

namespace zodovez::synchronisation {

void zeige(Run& run, std::string_view text) {
    if (run.side == Side::station) {
        run.context.ui.show_status(trim(text));
        return;
    }
    constexpr std::size_t code_length = 6;
    run.context.ui.show_status(text.substr(std::min(code_length, text.size())));
    warte(run.context, 1);
}

RunEnd run_alone(Context& context, const std::function<RunEnd()>& steps) {
    RunEnd end = RunEnd::program_ends;
    attempt(context, [&] {
        if (const auto reserved = reserve_peer_folders(context)) {
            end = steps();
        } else {
            warnung(
                context,
                "In diesem Verzeichnis läuft bereits eine Synchronisation! Weiter mit 'OK'..."_1252);
            end = RunEnd::window_stays;
        }
    });
    return end;
}

void warn_for_administrator(Context& context, std::string_view fault) {
    warnung(context, concat(fault, " Bitte wenden Sie sich an Ihren Systemadministrator.",
                            " Weiter mit 'OK'..."));
}

}  // namespace zodovez::synchronisation
