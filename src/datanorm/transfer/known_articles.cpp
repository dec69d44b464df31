/*
 * Sorts the records of the article table into two lookups, one for those known before the merge
 * and one for those an interrupted run has added. All reading happens in the constructor; `find`
 * and `take_appended` then work in memory, so later changes to the table do not show here.
 */
#include "datanorm/transfer/known_articles.h"

#include <unordered_set>
#include <utility>

#include "base/text.h"
#include "datanorm/transfer/staging.h"

namespace zodovez::datanorm {

KnownArticles::KnownArticles(Context& context, Dialogs& dialogs, const Table& data003,
                             std::string_view liefernr, RecordNumber older_records)
    : known_(data003.record_count()) {
    Progress progress(context, dialogs, "Prüfe Datenbestand! Bitte warten..."_1252,
                      data003.record_count());
    const Field& number = data003.field("ARTNR");
    const Field& supplier = data003.field("LIEFERNR");
    const auto was_appended = [&](const Record& record) {
        // With 500 older records, record 501 counts as appended if it is this supplier's, but not
        // if it is another's.
        return record.position() > older_records && record.trimmed(supplier) == trim(liefernr);
    };

    // The stored order is much faster than a tag, and hides no record.
    std::unordered_set<std::string> doubled;
    for (const Record& record : data003.records()) {
        progress.reach(record.position());
        std::string key = number_key(record.raw(number));
        if (was_appended(record)) {
            appended_.emplace(std::move(key), record.position());
        } else if (!key.empty() && !known_.try_emplace(key, record.position()).second) {
            // Until the second pass, the first record in stored order stands for the number. It
            // stays so if the tag holds none of its records.
            doubled.insert(std::move(key));
        }
    }
    if (doubled.empty() || data003.tags().empty()) {
        return;
    }
    for (const Record& record : data003.records(data003.tags().front())) {
        context.ui.repaint();
        const std::string key = number_key(record.raw(number));
        // The test for appended records comes first, as one of them must not use up the key.
        // `erase` gives 1 only at the first hit, so later doubles change nothing.
        if (!was_appended(record) && doubled.erase(key) != 0) {
            known_[key] = record.position();
        }
    }
}

std::optional<RecordNumber> KnownArticles::find(const std::string& key) const {
    const auto found = known_.find(key);
    return found != known_.end() ? std::optional(found->second) : std::nullopt;
}

std::optional<RecordNumber> KnownArticles::take_appended(const std::string& key) {
    const auto first = appended_.lower_bound(key);
    if (first == appended_.end() || first->first != key) {
        return std::nullopt;
    }
    // Equal keys keep their order of insertion in a multimap, so the records go out in stored
    // order.
    return appended_.extract(first).mapped();
}

}  // namespace zodovez::datanorm
