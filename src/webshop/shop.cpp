#include "webshop/shop.h"

#include "base/text.h"
#include "common/messages.h"
#include "platform/file_system.h"
#include "webshop/booking/correction_rules.h"
#include "webshop/office_settings.h"
#include "webshop/trace.h"

namespace zodovez::webshop {

Shop::Shop(Context& surroundings)
    : context(surroundings),
      office(context),
      unserland(own_country(office.init())),
      joxinternprg(platform::file_exists(context.folder / "WEXOMAIL.EXE")),
      ids(context),
      windows{[&surroundings](std::string_view text) { warnung(surroundings, text); }} {}

void readmail(Shop& shop) {
    Context& context = shop.context;
    context.message_title = 2245;
    attempt(context, [&] { create_ini(context); });
    lasterror(context, true);
    const DateTime now = context.clock.now();
    trace_lines(context, {crlf, concat("ORDERPOST-Schnittstelle gestartet: ", now.date.german(),
                                       "  -  ", now.time())});
}

void joxdown(Shop& shop) { trace_lines(shop.context, {"ORDERPOST-Schnittstelle beendet!", ""}); }

void aktstatus(Shop& shop, std::string_view text) {
    if (shop.profiversion) {
        shop.status2 = text;
        shop.context.ui.show_status(text);
    }
}

void aktdetail(Shop& shop, std::string_view text) {
    if (shop.profiversion) {
        shop.status4 = text;
        shop.context.ui.show_details(text);
    }
}

}  // namespace zodovez::webshop
