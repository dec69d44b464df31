#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "table/data_file.h"

namespace zodovez::storage {

/// The byte locks in a DBF file, at the places where the invoicing application expects them.
class TableLocks {
public:
    /// The locked bytes, of which an exclusive table and one that is locked whole need none.
    struct Bytes {
        std::optional<ByteLock> plain;
        std::optional<ByteLock> indexed;
    };
    /// Keeps a lock until its last copy goes. Null when the lock was refused.
    using Hold = std::shared_ptr<const Bytes>;

    explicit TableLocks(const DataFile& data) : data_(&data) {}

    /// A lock that this object holds already is shared, as the system would refuse it.
    Hold record(RecordNumber position);
    Hold whole_table();

    /// Waits for other appends, but not for a lock on the whole table.
    std::optional<Bytes> header() const;
    /// The records that are about to be appended.
    std::optional<Bytes> new_records(RecordNumber first, std::size_t count) const;

private:
    struct HeldRecord {
        RecordNumber position;
        std::weak_ptr<const Bytes> hold;
    };

    bool needless() const;
    bool indexed() const;
    std::optional<Bytes> take(platform::ByteRange plain, platform::ByteRange indexed_range,
                              std::chrono::milliseconds patience) const;
    void forget_released();

    const DataFile* data_;
    std::vector<HeldRecord> records_;
    std::weak_ptr<const Bytes> whole_table_;
};

}  // namespace zodovez::storage
