/*
 * Converts a delivery record by record into a scratch table shaped like the article table. On the
 * way it notes what the merge needs: the ambiguous keys, the articles dropped for their price and
 * a checksum of the list. Records and `supplier_numbers` grow in step, so record n has its number
 * at index n - 1.
 */
#include "datanorm/transfer/staging.h"

#include <zlib.h>

#include <unordered_map>

#include "base/text.h"
#include "datanorm/reading/work_table.h"

namespace zodovez::datanorm {
namespace {

std::uint32_t extended(std::uint32_t checksum, std::string_view text) {
    // Carries the checksum on, so feeding two texts one after the other gives the same as feeding
    // them joined.
    return static_cast<std::uint32_t>(
        crc32_z(checksum, reinterpret_cast<const Bytef*>(text.data()), text.size()));
}

}  // namespace

std::string number_key(std::string_view number) { return upper(trim(number)); }

Staging stage(Context& context, Dialogs& dialogs, const Delivery& delivery,
              const Structure& structure, const Currency& currency) {
    Progress progress(context, dialogs, "Bearbeite Datenbestand! Bitte warten...",
                      delivery.articles.count());
    Staging staging{Table::create(context.folder / "DATEN\\IMPART.DBF", structure)};
    // Each transfer stages anew, so a power cut costs nothing that a flush would keep.
    staging.impart.treat_as_scratch();
    const Conversion conversion(delivery, staging.impart.structure(), currency,
                                context.clock.now().date);
    const auto number_width = static_cast<std::size_t>(structure.field("ARTNR").width);

    std::unordered_map<std::string, std::string> origins(delivery.articles.count());
    Appender appender(staging.impart);
    for (const Record& record : delivery.articles.records()) {
        progress.reach(record.position());
        const WorkArticle article(record);
        const std::string number = delivery.articles.whole_number(record);

        // An article that is left out still casts doubt on the others of its key.
        const std::string key = number_key(
            dn_artnr(article.feld(Feld::number), delivery.settings).substr(0, number_width));
        // `try_emplace` keeps the first number seen for a key. If ABC123 were cut to the key
        // ABC12, ABC124 would meet it there and make the key ambiguous; a repeated ABC123 or
        // abc123 would not.
        if (!equal_ignoring_case(origins.try_emplace(key, number).first->second, number)) {
            staging.ambiguous.insert(key);
        }

        if (const auto price = article.preis(); !price) {
            staging.left_out.add(LeftOut::Reason::bad_price, number);
        } else if (!conversion.dn_write(appender.add(), article, *price)) {
            // The record was added before its prices were known to fit. Left in place, it would
            // shift the positions of those that follow against `supplier_numbers`.
            appender.take_back();
            staging.left_out.add(LeftOut::Reason::price_too_wide, number);
        } else {
            staging.supplier_numbers.push_back(number);
            // Only records that stay count, by key and first short text; their prices do not enter
            // the checksum.
            staging.checksum =
                extended(extended(staging.checksum, key), article.feld(Feld::short_text1));
        }
    }
    appender.finish();
    return staging;
}

}  // namespace zodovez::datanorm
