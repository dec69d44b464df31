#include "synchronisation/run.h"

#include <algorithm>

#include "base/text.h"
#include "common/messages.h"
#include "common/waits.h"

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

void warn_for_administrator(Context& context, std::string_view fault) {
    warnung(context, concat(fault, " Bitte wenden Sie sich an Ihren Systemadministrator.",
                            " Weiter mit 'OK'..."));
}

}  // namespace zodovez::synchronisation
