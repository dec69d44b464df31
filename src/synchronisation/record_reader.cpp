#include "synchronisation/record_reader.h"

#include <utility>

namespace zodovez::synchronisation {

Record RecordReader::read(RecordNumber position) {
    const RecordNumber previous = std::exchange(previous_, position);
    // Taken out, so that a read that fails leaves no cursor in the wrong place.
    auto cursor = std::exchange(cursor_, std::nullopt);
    if (position != previous + 1) {
        return table_.read(position);
    }
    if (cursor) {
        cursor->next();
    } else {
        cursor = table_.records(Deleted::shown, position);
    }
    if (cursor->at_end()) {
        return table_.read(position);
    }
    cursor_ = std::move(cursor);
    return cursor_->record();
}

}  // namespace zodovez::synchronisation
