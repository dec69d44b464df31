#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "common/settings.h"
#include "mailer/queue/id_journal.h"
#include "webshop/library/guards.h"
#include "webshop/library/work_areas.h"
#include "webshop/shop_settings.h"

namespace zodovez::webshop {

inline constexpr std::string_view version = "movanepro Webshopschnittstelle 2007 -Erweiterung-";
/// The account that fetches the orders and sends all mail but the confirmations.
inline constexpr std::string_view mailerkontoname = "BESTELLWESEN";

inline constexpr LogStyle orderpost_log = {.file = "ORDERPOST.LOG",
                                           .with_seconds = true,
                                           .before_number = "/Fehler:",
                                           .silent = ErrorNumber::access_denied,
                                           .shows_repeats = true};

/// The windows that a script can open. The main window puts the real ones here.
struct ScriptWindows {
    std::function<void(std::string_view text)> wait_for_key;
    std::function<Date(Date)> kalender = std::identity();
    std::function<void()> warten = [] {};
};

/// What orderpost knows for as long as it runs.
struct Shop {
    /// Reads the settings of the invoicing application, and changes no file.
    explicit Shop(Context& surroundings);

    Context& context;
    Settings office;  ///< of the invoicing application
    std::string unserland;
    bool joxinternprg;  ///< in-house mode
    mailer::IdJournal ids;

    ShopSettings settings;
    std::map<std::string, std::vector<std::string>> selection_lists;

    bool profiversion = true;  ///< the two lines of the window are kept up to date
    std::string status2;
    std::string status4;

    bool neworder = false;      ///< this cycle has met an order mail
    bool reading_mail = false;  ///< a pass over the inbox is under way
    std::vector<Path> stored_xml_files;
    std::int64_t pause = 0;  ///< when the next cycle is due, as `seconds2000` counts

    // What the plug-in scripts keep and use.
    bool ebay_auktion = false;             ///< the mail in hand is a marketplace notification
    std::map<std::string, Value> publics;  ///< by their names in capitals
    /// The ids of the mails in the inbox for which a script has sent mail already.
    std::set<std::string> answered_by_script;
    double nachkommastellen = 2;
    Guards guards;
    WorkAreas areas;
    ScriptWindows windows;
};

/// The start of the program: makes sure of WEBSHOP.INI and greets the trace.
void readmail(Shop& shop);

/// Notes in the trace that the program is being shut down.
void joxdown(Shop& shop);

/// Show a text in the Status and in the Details line.
void aktstatus(Shop& shop, std::string_view text);
void aktdetail(Shop& shop, std::string_view text);

}  // namespace zodovez::webshop
