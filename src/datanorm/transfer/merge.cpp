/*
 * Goes through the staged articles in one pass and appends, updates, skips or reports each. The
 * mark is read before the article table is scanned, as it tells which records an interrupted run
 * has added. New records collect in the writer and go out in batches, whereas updates are written
 * at once under a record lock. What cannot be written joins the articles that staging left out,
 * and `finish` hands over that list after the last batch and the flush.
 */
#include "datanorm/transfer/merge.h"

#include <utility>

#include "common/waits.h"
#include "datanorm/transfer/known_articles.h"
#include "datanorm/transfer/merge_mark.h"

namespace zodovez::datanorm {
namespace {

using Reason = LeftOut::Reason;

constexpr std::size_t batch_size = 1000;
/// How long a merge waits in all for a table that takes no new records.
constexpr int most_waits = 20;
constexpr std::chrono::milliseconds one_wait(250);

std::vector<std::string_view> all_but_prices(const Structure& structure) {
    std::vector<std::string_view> names;
    for (const Field& field : structure.fields()) {
        if (!is_price_field(field.name)) {
            names.emplace_back(field.name);
        }
    }
    return names;
}

/// Writes staged records into the article table.
class ArticleWriter {
public:
    ArticleWriter(Context& context, const Staging& staging, const Currency& currency,
                  Table& data003)
        : context_(context),
          staging_(staging),
          data003_(data003),
          left_out_(staging.left_out),
          // With a blank id the synchronisation would send the article out as a second one.
          whole_(staging.impart.structure(), data003.structure(), {"EINMALID"}),
          prices_only_(staging.impart.structure(), data003.structure(),
                       all_but_prices(data003.structure())),
          prices_(data003.structure(), currency),
          number_(data003.field("ARTNR")),
          tax_(data003.field("MWSTSATZ")),
          staged_tax_(staging.impart.field("MWSTSATZ")) {}

    void append(const Record& staged) {
        whole_.copy(staged, waiting_.emplace_back(data003_.structure()));
        // Both lists grow and are cleared together, so an index means the same article in each.
        waiting_origins_.push_back(staged.position());
        if (waiting_.size() == batch_size) {
            append_waiting();
        }
    }

    void update(const Record& staged, const std::string& key, RecordNumber position,
                Treatment treatment) {
        // The position stems from an earlier scan, and others may have changed the table since. So
        // deletion and number are checked under the lock; a check made before it could be outdated
        // by the time of `write`.
        auto lock = data003_.lock(position);
        if (!lock) {
            leave_out(Reason::locked, staged.position());
        } else if (lock->record().deleted() || number_key(lock->record().raw(number_)) != key) {
            leave_out(Reason::changed_meanwhile, staged.position());
        } else if (treatment == Treatment::overwrite) {
            whole_.copy(staged, lock->record());
            lock->write();
        } else if (copy_prices(staged, lock->record())) {
            lock->write();
        } else {
            // Prices were copied into the locked record before the check failed, so `write` must
            // not be called here.
            leave_out(Reason::price_too_wide, staged.position());
        }
    }

    void leave_out(Reason reason, RecordNumber staged_position) {
        // Record positions start at 1 and the vector at 0: record 1 has its number at index 0.
        left_out_.add(reason, staging_.supplier_numbers[staged_position - 1]);
    }

    LeftOut finish() {
        append_waiting();
        data003_.flush();
        return std::move(left_out_);
    }

private:
    /// The article keeps its tax rate, so its gross prices must follow that and not the supplier's.
    bool copy_prices(const Record& staged, Record& article) const {
        prices_only_.copy(staged, article);
        if (article.raw(tax_) == staged.raw(staged_tax_)) {
            return true;
        }
        // Without a readable rate the copied gross prices stay as they are and the article is
        // written. Otherwise they are worked out anew, and false makes the caller report a price
        // that does not fit.
        const auto own_rate = tax_rate_in(article.raw(tax_));
        return !own_rate || prices_.write_gross(article, *own_rate);
    }

    void append_waiting() {
        std::size_t done = data003_.append_all(waiting_);
        // `waits_` carries over from batch to batch: 20 waits of 250 ms make 5 seconds. Once they
        // are used up, a later batch gets one attempt without waiting, so a table that stays
        // blocked does not cost 5 seconds for each batch. A batch that gets through resets the
        // count.
        while (done < waiting_.size() && waits_ < most_waits) {
            ++waits_;
            wait_for_others(context_, one_wait);
            // `done` counts from the front, so after 400 of 1000 the next attempt begins with the
            // 401st and appends none twice.
            done += data003_.append_all(std::span(waiting_).subspan(done));
        }
        if (done == waiting_.size()) {
            waits_ = 0;
        }
        for (const RecordNumber origin : std::span(waiting_origins_).subspan(done)) {
            leave_out(Reason::locked, origin);
        }
        waiting_.clear();
        waiting_origins_.clear();
    }

    Context& context_;
    const Staging& staging_;
    Table& data003_;
    LeftOut left_out_;
    FieldMap whole_;
    FieldMap prices_only_;
    PriceWriter prices_;
    const Field &number_, &tax_, &staged_tax_;
    std::vector<Record> waiting_;
    std::vector<RecordNumber> waiting_origins_;
    int waits_ = 0;
};

}  // namespace

LeftOut dn_export(Context& context, Dialogs& dialogs, const Delivery& delivery,
                  const Staging& staging, const Currency& currency, Table& data003) {
    const std::string& liefernr = delivery.lie.liefernr;
    KnownArticles articles(
        context, dialogs, data003, liefernr,
        begin_merge(context, liefernr, staging.checksum, data003.record_count()));

    Progress progress(context, dialogs, "Schreibe Daten! Bitte warten...",
                      staging.impart.record_count());
    const Treatment treatment = delivery.settings.treatment();
    const bool updates = treatment == Treatment::prices_only || treatment == Treatment::overwrite;
    const Field& number = staging.impart.field("ARTNR");
    ArticleWriter writer(context, staging, currency, data003);
    for (const Record& staged : staging.impart.records()) {
        progress.reach(staged.position());
        const std::string key = number_key(staged.raw(number));
        const auto known = articles.find(key);
        const auto position = known ? known : articles.take_appended(key);
        if (!position) {
            // `articles` does not learn of records appended here, so a new number that occurs
            // twice in the delivery gives two records.
            writer.append(staged);
        } else if (updates && !staging.ambiguous.contains(key)) {
            writer.update(staged, key, *position, treatment);
        } else if (updates && known) {
            // Only a known article is reported: one found through `take_appended` already got its
            // record from the interrupted run.
            writer.leave_out(Reason::ambiguous_number, staged.position());
        }
    }
    return writer.finish();
}

}  // namespace zodovez::datanorm
