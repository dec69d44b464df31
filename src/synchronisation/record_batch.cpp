/*
 * Gathers records and appends them to the table 256 at a time; after the last `add`, the caller
 * must call `finish` for the remainder.
 */
#include "synchronisation/record_batch.h"

#include "base/error.h"
#include "base/text.h"

namespace zodovez::synchronisation {

void RecordBatch::add(Record record) {
    constexpr std::size_t batch_size = 256;
    waiting_.push_back(std::move(record));
    if (waiting_.size() == batch_size) {
        finish();
    }
}

void RecordBatch::finish() {
    // An append that takes fewer records than are waiting counts as a locked table.
    if (!waiting_.empty() && table_.append_all(waiting_) < waiting_.size()) {
        throw Error(ErrorNumber::locked,
                    concat("Die Datei '", table_.path().text(), "' ist gesperrt."));
    }
    waiting_.clear();
}

}  // namespace zodovez::synchronisation
