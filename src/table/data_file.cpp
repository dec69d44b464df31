/*
 * Keeps the records of one table at offsets computed from the header length and the record length,
 * and ties each record read to the memo file. Reading fills a record's bytes and then binds it to
 * its position. Writing works on staged bytes: `store` puts their memos into the memo file first,
 * then `append` or `write` puts the bytes into the table. `append` relies on the surplus flag that
 * `count_for_append` sets. One end mark byte follows the last record, and header count and file
 * size can disagree after an interruption, so the methods weigh one against the other.
 */
#include "table/data_file.h"

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <utility>

#include "base/text.h"
#include "platform/clock.h"
#include "table/bytes.h"
#include "table/field_bytes.h"
#include "table/staging.h"

namespace zodovez::storage {
namespace {

/// The most room that the records of one append leave to the next.
constexpr std::size_t spare_room = std::size_t{64} << 10;

// A missing memo file is reported as memo damage, because the table's memo fields have nothing to
// point into. Errors of other kinds go on unchanged.
std::shared_ptr<MemoFile> open_memos(const Path& path, Access access) {
    try {
        return std::make_shared<MemoFile>(File::open(path, access), access);
    } catch (const Error& error) {
        if (error.number() == ErrorNumber::file_missing) {
            throw file_error(ErrorNumber::memo_damaged, path, "Die Memodatei fehlt.");
        }
        throw;
    }
}

Error cut_short(const Path& path) {
    return table_damage(path, "Sie ist kürzer, als ihr Kopf angibt."_1252);
}

}  // namespace

Path memo_path(const Path& table) { return table.with_extension(".FPT"); }

Path index_path(const Path& table) { return table.with_extension(".CDX"); }

// The path is taken before `file` is moved from, and the header is read once `file_` holds it.
// Both rest on the order in which the class declares these members.
DataFile::DataFile(File file, Access access)
    : path_(file.path()), access_(access), file_(std::move(file)), header_(read_header(*file_)) {
    for (const Field& field : structure().fields()) {
        if (field.is_memo()) {
            // These pointers lead to the structure's own fields, so they are good only as long as
            // `header_` keeps them.
            memo_fields_.push_back(&field);
        }
    }
    if (!memo_fields_.empty()) {
        memos_ = open_memos(memo_path(path_), access);
    }
}

const File& DataFile::file() const {
    if (!file_) {
        throw file_error(ErrorNumber::access_denied, path_, "Die Tabelle ist nicht mehr offen.");
    }
    return *file_;
}

File& DataFile::writable_file() {
    // Called for its check alone: it throws when the table is no longer open.
    file();
    return *file_;
}

// Positions start at 1: with a header of 296 bytes and records of 50, record 3 begins at 296 + 2 *
// 50 = 396. Passing the count plus one gives the end of the records. The product is formed in 64
// bits, so large tables do not overflow it.
std::uint64_t DataFile::offset_of(RecordNumber position) const {
    return header_.length + std::uint64_t{position - 1} * structure().record_length();
}

RecordNumber DataFile::header_count() const {
    const std::string bytes = read_bytes(file(), TableHeader::count_offset, 4);
    if (bytes.size() < 4) {
        throw cut_short(path_);
    }
    return little_endian<RecordNumber>(bytes, 0);
}

RecordNumber DataFile::count() const {
    // Under exclusive access no other program can add records, so a count once found is kept. Zero
    // also stands for "not looked yet", so an empty table is looked up each time.
    if (access_ != Access::exclusive || known_count_ == 0) {
        const std::uint64_t stated = header_count();
        // A file shorter than its header is treated as ending with it, or the unsigned subtraction
        // below would wrap.
        const std::uint64_t size = std::max<std::uint64_t>(file().size(), header_.length);
        const std::uint64_t present = (size - header_.length) / structure().record_length();
        // With a header of 296 bytes and records of 50, a file of 447 bytes holds 151 / 50 = 3
        // whole records. If the header states 4, the count is 3.
        known_count_ = static_cast<RecordNumber>(std::min(stated, present));
    }
    return known_count_;
}

void DataFile::require_whole() const {
    const std::uint64_t end = offset_of(header_count() + 1);
    if (file().size() >= end) {
        return;
    }
    // Another program's append may have raised the count a moment before its record arrives.
    platform::SystemClock().sleep(std::chrono::milliseconds(200));
    if (file().size() < end) {
        throw cut_short(path_);
    }
}

bool DataFile::has(RecordNumber position) const {
    return position >= 1 && (position <= known_count_ || position <= count());
}

void DataFile::require_record(RecordNumber position) const {
    if (!has(position)) {
        throw file_error(ErrorNumber::bad_argument, path_,
                         fmt::format("Es gibt keinen Satz {}.", position));
    }
}

Record DataFile::read(RecordNumber position) const {
    Record record(structure());
    read_into(record, position);
    return record;
}

void DataFile::read_into(Record& record, RecordNumber position) const {
    require_record(position);
    // After a short read the record's bytes may already be overwritten while its position is still
    // the old one.
    if (file().read(offset_of(position), record.bytes_) < record.bytes_.size()) {
        throw cut_short(path_);
    }
    bind(record, position, false);
}

std::string DataFile::read_run(RecordNumber first, std::size_t count, std::string spent) const {
    if (memos_) {
        memos_->forget_ahead();
    }
    const std::size_t length = count * structure().record_length();
    // A caller that hands each run back for the next one avoids a new allocation as long as the
    // length does not grow.
    std::string bytes = std::move(spent);
    bytes.resize(length);
    if (file().read(offset_of(first), bytes) < length) {
        throw cut_short(path_);
    }
    return bytes;
}

void DataFile::load(Record& record, RecordNumber position, std::string_view bytes) const {
    record.bytes_ = bytes;
    bind(record, position, false);
}

void DataFile::load(Record& record, RecordNumber position, std::string&& bytes) const {
    record.bytes_ = std::move(bytes);
    bind(record, position, false);
}

void DataFile::load_from_run(Record& record, RecordNumber position, std::string_view bytes) const {
    record.bytes_ = bytes;
    bind(record, position, true);
}

// Memos held for the record's former contents must go, or they would pass for those of the new
// bytes.
void DataFile::bind(Record& record, RecordNumber position, bool read_ahead) const {
    record.position_ = position;
    record.held_memos_.clear();
    // A walk binds the same record again and again, and taking the memo file anew costs two
    // atomic operations.
    if (record.memo_file_.owner_before(memos_) || memos_.owner_before(record.memo_file_)) {
        // Reached only when the two have different owners: for the same owner `owner_before` is
        // false both ways.
        record.memo_file_ = memos_;
    }
    record.read_ahead_ = read_ahead;
}

// The total is taken once, so records appended during the walk are not visited. With records of
// 100 bytes a run holds 131072 / 100 = 1310, and 3000 records take runs of 1310, 1310 and 380. The
// same `Record` is refilled for each visit, so a visitor must copy what it wants to keep.
void DataFile::for_each(const std::function<void(const Record&)>& visit) const {
    const std::size_t length = structure().record_length();
    const std::size_t per_run = (std::size_t{128} << 10) / length;
    const std::size_t total = count();
    Record record(structure());
    std::string run;
    for (std::size_t done = 0; done < total;) {
        run = read_run(static_cast<RecordNumber>(done + 1), std::min(per_run, total - done),
                       std::move(run));
        for (std::string_view rest = run; !rest.empty(); rest.remove_prefix(length)) {
            load_from_run(record, static_cast<RecordNumber>(++done), rest.substr(0, length));
            visit(record);
        }
    }
}

Record DataFile::adapted(const Record& record) const {
    if (record.structure().same_layout(structure())) {
        return record;
    }
    if (record.structure() != structure()) {
        throw file_error(ErrorNumber::bad_argument, path_,
                         "Der Satz hat einen anderen Aufbau als die Tabelle.");
    }
    Record own(structure());
    own.assign(record);
    // The deletion mark is the record's first byte and no field, so it is carried over on its own.
    set_deleted(own, record.deleted());
    return own;
}

void DataFile::set_deleted(Record& record, bool deleted) {
    record.bytes_.front() = deleted ? '*' : ' ';
}

DataFile::Staging DataFile::stage(std::span<const Record> records) const {
    Staging staging(*this, records.size());
    for (const Record& record : records) {
        staging.add_with_memos(record);
        // Tested after adding, so that even a record that fills the staging by itself gets
        // through.
        if (staging.full()) {
            break;
        }
    }
    return staging;
}

Record DataFile::staged_record(const Record& source, std::string_view bytes) const {
    Record record = source;
    record.bytes_ = bytes;
    return record;
}

// The memos are appended before the bytes are returned, so a record cannot reach the table ahead
// of the memos it points to.
std::string DataFile::store(Staging staging) {
    return std::move(staging).finish(
        [this](const MemoBlocks& blocks) { return memos_->append(blocks); });
}

RecordNumber DataFile::count_for_append() {
    const RecordNumber stated = header_count();
    const std::uint64_t size = file().size();
    if (size < offset_of(stated + 1)) {
        throw cut_short(path_);
    }
    // One byte beyond the records is the end mark. With records ending at 446, a size of 447 is
    // normal and 448 means surplus, which `append` then cuts off.
    has_surplus_ = size > offset_of(stated + 1) + 1;
    return known_count_ = stated;
}

// The header holds the next value in four bytes and the step in the fifth. With 10 and a step of
// 2, three records get 10, 12 and 14, and the header is to hold 16.
DataFile::Counted DataFile::with_counted_fields(std::string staged) const {
    Counted counted{std::move(staged)};
    for (const Counter& counter : header_.counters) {
        const std::string state = read_bytes(file(), counter.header_offset, 5);
        if (state.size() < 5) {
            throw cut_short(path_);
        }
        auto next = little_endian<std::uint32_t>(state, 0);
        for (std::size_t at = 0; at < counted.staged.size(); at += structure().record_length()) {
            put_little_endian(&counted.staged[at + counter.field_offset], 4, next);
            next += byte_at(state, 4);
        }
        counted.header_bytes.emplace_back(counter.header_offset, little_endian_bytes(4, next));
    }
    return counted;
}

// Until this has run, the header still gives the old next values, and another staging would get
// the same numbers.
void DataFile::take_counted(const Counted& counted) {
    for (const auto& [offset, bytes] : counted.header_bytes) {
        writable_file().write(offset, bytes);
    }
}

void DataFile::append(RecordNumber count, std::string staged) {
    File& target = writable_file();
    const std::uint64_t end = offset_of(count + 1);
    const auto total =
        static_cast<RecordNumber>(count + staged.size() / structure().record_length());
    staged += end_mark;
    require_room(target, end + staged.size());
    // Without the cut, a batch shorter than the surplus would leave old bytes behind its end mark.
    if (has_surplus_) {
        target.truncate(end);
    }
    try {
        // The records go first and the count after them, so an interruption in between leaves
        // surplus bytes and not a count of records that are missing.
        target.write(end, staged);
        target.write(TableHeader::stamp_offset, header_stamp(total));
    } catch (const Error&) {
        // Programs that count the records by the file's size must not find these.
        target.truncate(end);
        target.write(end, {&end_mark, 1});
        throw;
    }
    // Set only after both writes succeeded, so a failed append leaves the known count as it was.
    known_count_ = total;
    // The room of a large batch goes, so that it does not stay with the table.
    if (staged.capacity() <= spare_room) {
        spare_ = std::move(staged);
    }
}

// The quick way out needs all three: no text held in the record itself, equal pointer bytes and
// the same memo file, since equal pointers into different files say nothing. Otherwise the texts
// are compared.
bool DataFile::holds_same_memo(const Record& stored, const Record& record,
                               const Field& field) const {
    if (record.held_memo(field) == nullptr && record.raw(field) == stored.raw(field) &&
        record.memo_file_.lock() == memos_) {
        return true;
    }
    // Read outside the `try`: an unreadable new text must fail the change, while an unreadable
    // stored one only makes the memos count as different.
    const std::string text = record.memo(field).bytes;
    try {
        return stored.memo(field).bytes == text && !stored.is_null(field);
    } catch (const Error&) {
        // A new text is the cure for a damaged memo.
        return false;
    }
}

DataFile::Staging DataFile::stage_change(const Record& stored, const Record& record) const {
    Staging staging(*this);
    staging.add(record);
    for (const Field* field : memo_fields_) {
        if (holds_same_memo(stored, record, *field)) {
            // Most often the record still points where the stored one does.
            if (record.raw(*field) != stored.raw(*field)) {
                // The text is equal but the pointer is not, so the stored memo is used again and
                // the memo file does not grow.
                staging.keep_memo(stored, *field);
            }
        } else {
            staging.copy_memo(record, *field);
        }
    }
    return staging;
}

void DataFile::write(RecordNumber position, std::string_view staged) {
    // Raised before the write, so a write that fails partway counts as a change too.
    ++changes_;
    writable_file().write(offset_of(position), staged);
}

void DataFile::drop_surplus() {
    const std::uint64_t end = offset_of(header_count() + 1);
    if (file().size() > end + 1) {
        writable_file().truncate(end);
        writable_file().write(end, {&end_mark, 1});
    }
}

// A zero byte in a text, number, date or logical field marks lost data, as these hold characters;
// other types may contain zeros. A memo pointer of 0 means no memo, and any other must lie below
// the next free block.
bool DataFile::is_whole(std::string_view bytes, std::uint64_t memo_end) const {
    using enum FieldType;
    if (bytes.size() < structure().record_length() || (bytes[0] != ' ' && bytes[0] != '*')) {
        return false;
    }
    for (const Field& field : structure().fields()) {
        const std::string_view content = bytes.substr(field.offset, field.width);
        const FieldType type = field.type;
        if ((type == character || type == numeric || type == floating || type == date ||
             type == logical) &&
            content.find('\0') != content.npos) {
            return false;
        }
        if (field.is_memo()) {
            const auto block = decode_memo_pointer(content);
            if (!block || (*block != 0 && (!memos_ || *block >= memos_->next_free_block()))) {
                return false;
            }
            if (*block != 0 && !memos_->holds_memo(*block, memo_end)) {
                return false;
            }
        }
    }
    return true;
}

// Records up to `flushed` are not examined. With 10 flushed, 15 stated, 14 present and record 13
// damaged, 12 remain: record 14 goes as well, even if whole, because records cannot have gaps.
void DataFile::drop_unwritten(RecordNumber flushed) {
    const std::uint64_t memo_end = memos_ ? memos_->file_size() : 0;
    const RecordNumber stated = header_count();
    const std::uint64_t size = std::max<std::uint64_t>(file().size(), header_.length);
    RecordNumber whole = std::min(
        stated, static_cast<RecordNumber>((size - header_.length) / structure().record_length()));
    for (RecordNumber position = flushed + 1; position <= whole; ++position) {
        if (!is_whole(read_bytes(file(), offset_of(position), structure().record_length()),
                      memo_end)) {
            // Lowering the bound also ends the loop.
            whole = position - 1;
        }
    }
    if (memos_) {
        memos_->fill_lost_blocks();
    }
    if (whole < stated) {
        File& target = writable_file();
        target.truncate(offset_of(whole + 1));
        target.write(offset_of(whole + 1), {&end_mark, 1});
        target.write(TableHeader::stamp_offset, header_stamp(whole));
        // Needed because under exclusive access `count` would go on giving the old number.
        known_count_ = whole;
    }
}

void DataFile::flush_memos() {
    if (memos_) {
        memos_->flush();
    }
}

void DataFile::flush() {
    if (memos_) {
        // Memos are flushed before the table, so that flushed records do not point to memos still
        // missing from the disk.
        memos_->flush();
    }
    writable_file().flush();
}

void DataFile::set_structural_index_flag() {
    const unsigned flags = header_.flags | TableHeader::structural_index_flag;
    writable_file().write(TableHeader::flags_offset, little_endian_bytes(1, flags));
    // Follows the write, so a failure leaves the flags in memory as they were.
    header_.flags = flags;
}

}  // namespace zodovez::storage
