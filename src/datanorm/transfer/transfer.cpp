/*
 * Runs an import in a fixed order: check the settings, open the article table, stage, merge, log,
 * remove the mark, report. A failed check ends it before the article table is opened. Exceptions
 * pass through uncaught, and as the mark goes only after merge and log, one thrown earlier leaves
 * it for the next run to take up.
 */
#include "datanorm/transfer/transfer.h"

#include "base/text.h"
#include "common/messages.h"
#include "datanorm/transfer/merge.h"
#include "datanorm/transfer/merge_mark.h"

namespace zodovez::datanorm {
namespace {

constexpr std::string_view bad_stellen =
    "Die Artikelnummern sollen aufgestockt werden, aber die Anzahl der Stellen ist nicht gültig! "
    "Bitte tragen Sie unter 'Parameter' eine Zahl zwischen 4 und 13 ein. Weiter mit 'OK'..."_1252;
constexpr std::string_view rate_missing =
    "Die Preise der Datei müssen in eine andere Währung umgerechnet werden, aber es ist kein "
    "Eurokurs eingestellt! Bitte tragen Sie den Kurs in der Zodovez ein. Weiter mit 'OK'..."_1252;
constexpr std::string_view not_opened =
    "Die Zodovez Datenbank konnte nicht geöffnet werden. Bitte schließen Sie alle anderen "
    "Anwendungen und starten den Import erneut! Weiter mit 'OK'..."_1252;
constexpr std::string_view completed = "Der Datenimport ist nun abgeschlossen! Weiter mit 'OK'...";

std::optional<std::string_view> objection(const SupplierSettings& settings,
                                          const Currency& currency) {
    // `stellen` matters only if numbers are to be filled up; otherwise an invalid value is no
    // objection.
    if (settings.aufstock && !is_valid_stellen(settings.stellen)) {
        return bad_stellen;
    }
    // A delivery that needs no conversion goes through without a rate.
    if (currency.needs_conversion() && !currency.eurokurs) {
        return rate_missing;
    }
    return std::nullopt;
}

/// Nothing when the article table cannot be opened. All tables are closed on return.
std::optional<LeftOut> stage_and_merge(Context& context, Dialogs& dialogs, const Delivery& delivery,
                                       const Currency& currency) {
    // Opened before staging, as its structure shapes the staging table. If that fails, the staging
    // table has not been touched yet.
    auto data003 = Table::try_open(context.folder / "DATEN\\DATA003.DBF", Access::shared);
    if (!data003) {
        return std::nullopt;
    }
    const Staging staging = stage(context, dialogs, delivery, data003->structure(), currency);
    // The result owns its lists, so it outlives both tables, which close when this function ends.
    return dn_export(context, dialogs, delivery, staging, currency, *data003);
}

}  // namespace

Outcome dn_schreiben(Context& context, Dialogs& dialogs, const Delivery& delivery) {
    const Currency currency = Currency::of(context, delivery.articles.waehrung());
    if (const auto reason = objection(delivery.settings, currency)) {
        warnung(context, *reason);
        return Outcome::refused;
    }
    const auto left_out = stage_and_merge(context, dialogs, delivery, currency);
    if (!left_out) {
        warnung(context, not_opened);
        return Outcome::table_in_use;
    }
    left_out->log(context);
    // Once the mark is gone, running again is a second import. So no write may follow.
    end_merge(context);
    warnung(context, completed);
    // Adds a second message after the one above, but only if something was left out.
    left_out->warn(context);
    return Outcome::done;
}

}  // namespace zodovez::datanorm
