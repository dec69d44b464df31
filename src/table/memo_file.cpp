/*
 * Keeps memos in a file of equal blocks, where a memo is known by the number of its first block.
 * Numbers are big-endian: the file starts with the next free block, and each memo with its type
 * and length. `MemoBlocks` gathers memos in memory, and `append` writes them at the free end and
 * then moves that end. Reads check a memo's length against the file, while the `read_ahead`
 * methods first try a buffer that pays off when memos are read in file order.
 */
#include "table/memo_file.h"

#include <fmt/format.h>
#include <array>
#include <optional>
#include <utility>

#include "base/text.h"
#include "table/bytes.h"

namespace zodovez::storage {
namespace {

constexpr std::size_t header_size = 512;
constexpr std::size_t head_size = 8;
constexpr std::size_t usual_block_size = 64;

// Rounds up: at 64 bytes a block, 64 bytes take one block and 65 take two.
std::uint64_t blocks_for(std::uint64_t bytes, std::size_t block_size) {
    return (bytes + block_size - 1) / block_size;
}

/// Other programs disagree on the byte that guards the allocation, so we take each of them.
class AllocationLock {
public:
    // The members lock in the order of their declaration, so two programs that use this class
    // cannot each hold a byte that the other waits for. Byte 0 belongs to the header, so it is
    // left out where a lock would keep others from reading it.
    explicit AllocationLock(const File& file)
        : first_(platform::locks_block_reading()
                     ? std::nullopt
                     : std::optional(wait_for_lock(file, 0, LockKind::exclusive))),
          second_(wait_for_lock(file, 0x40000000, LockKind::exclusive)),
          third_(wait_for_lock(file, 0x7FFFFFFE, LockKind::exclusive)) {}

private:
    std::optional<ByteLock> first_;
    ByteLock second_;
    ByteLock third_;
};

}  // namespace

// Returns a number relative to the batch, to which the result of `append` must be added. At 64
// bytes a block, a memo of 100 bytes takes 108 with its head and is filled up to 128, so the next
// one starts two blocks later.
std::uint32_t MemoBlocks::add(const Memo& memo) {
    const std::uint32_t first = count();
    bytes_ += big_endian_bytes(4, memo.type);
    bytes_ += big_endian_bytes(4, memo.bytes.size());
    bytes_ += memo.bytes;
    bytes_.resize(blocks_for(bytes_.size(), block_size_) * block_size_);
    return first;
}

MemoFile::MemoFile(File file, Access access)
    : file_(std::move(file)), shared_(access != Access::exclusive) {
    const std::string header = read_bytes(file_, 0, head_size);
    if (header.size() == head_size) {
        block_size_ = big_endian<std::uint16_t>(header, 6);
    }
    // Block counts are divided by this size, so zero must not get past here.
    if (block_size_ == 0) {
        throw damage("Der Dateikopf ist ungültig."_1252);
    }
}

std::string MemoFile::empty_content() {
    std::string header(header_size, '\0');
    put_big_endian(&header[0], 4, header_size / usual_block_size);
    put_big_endian(&header[6], 2, usual_block_size);
    return header;
}

std::uint32_t MemoFile::first_block() const {
    // With blocks of 64 bytes the first memo can be in block 8, with blocks of 1024 in block 1, as
    // no memo shares a block with the header.
    return static_cast<std::uint32_t>(blocks_for(header_size, block_size_));
}

std::uint32_t MemoFile::next_free_block() const {
    const std::string bytes = read_bytes(file_, 0, 4);
    if (bytes.size() < 4 || big_endian<std::uint32_t>(bytes, 0) < first_block()) {
        throw damage("Der Dateikopf ist ungültig."_1252);
    }
    return big_endian<std::uint32_t>(bytes, 0);
}

std::uint32_t MemoFile::checked_length(std::uint32_t block, std::string_view head) const {
    if (block >= first_block() && head.size() >= head_size) {
        const auto length = big_endian<std::uint32_t>(head, 4);
        // A memo that lies wholly in the bytes already read needs no look at the file's size.
        if (length <= head.size() - head_size ||
            offset_of(block) + head_size + length <= file_.size()) {
            return length;
        }
    }
    throw damage(fmt::format("Das Memo in Block {} liegt außerhalb der Datei."_1252, block));
}

Memo MemoFile::read(std::uint32_t block) const {
    // Most memos are short enough to come with the read that tells their length.
    std::array<char, 512> buffer;
    const std::string_view start(buffer.data(), file_.read(offset_of(block), buffer));
    const std::size_t length = checked_length(block, start);
    Memo memo{big_endian<std::uint32_t>(start, 0), std::string(start.substr(head_size, length))};
    // The buffer has room for 504 bytes behind the head. A longer memo is read again as a whole.
    if (memo.bytes.size() < length) {
        memo.bytes = read_bytes(file_, offset_of(block) + head_size, length);
    }
    return memo;
}

Memo MemoFile::read_ahead(std::uint32_t block) const {
    if (const auto found = find_ahead(block)) {
        return {found->first, std::string(found->second)};
    }
    return read(block);
}

Text MemoFile::read_ahead_text(std::uint32_t block) const {
    if (const auto found = find_ahead(block)) {
        return found->second;
    }
    return read(block).bytes;
}

std::optional<std::pair<std::uint32_t, std::string_view>> MemoFile::find_ahead(
    std::uint32_t block) const {
    constexpr std::size_t near = 2048;
    const std::uint64_t offset = offset_of(block);
    // The subtraction is unsigned, so a step backwards wraps to a huge distance and does not count
    // as following. From 1024 to 1536 is 512 and does. The test below relies on the same wrap for
    // offsets before the buffer.
    const bool follows = offset - std::exchange(last_offset_, offset) < near;
    if (follows && offset - ahead_offset_ >= ahead_length_) {
        ahead_.resize(8 * near);
        ahead_length_ = file_.read(offset, ahead_);
        ahead_offset_ = offset;
    }
    if (offset >= header_size && offset - ahead_offset_ < ahead_length_) {
        const std::string_view bytes =
            std::string_view(ahead_).substr(0, ahead_length_).substr(offset - ahead_offset_);
        // A memo that runs past the buffer, or whose length is damaged, is left to `read`, which
        // checks it against the file. The view returned here holds only until the buffer is filled
        // again.
        if (bytes.size() >= head_size &&
            big_endian<std::uint32_t>(bytes, 4) <= bytes.size() - head_size) {
            return std::pair(big_endian<std::uint32_t>(bytes, 0),
                             bytes.substr(head_size, big_endian<std::uint32_t>(bytes, 4)));
        }
    }
    return std::nullopt;
}

bool MemoFile::holds_memo(std::uint32_t block, std::uint64_t end) const {
    const std::string head = read_bytes(file_, offset_of(block), head_size);
    if (head.size() < head_size || head == std::string(head_size, '\0')) {
        return false;
    }
    try {
        return offset_of(block) + head_size + checked_length(block, head) <= end;
    } catch (const Error&) {
        return false;
    }
}

std::uint32_t MemoFile::blocks_at(std::uint32_t block) const {
    const std::uint64_t length =
        checked_length(block, read_bytes(file_, offset_of(block), head_size));
    return static_cast<std::uint32_t>(blocks_for(head_size + length, block_size_));
}

std::uint32_t MemoFile::append(const MemoBlocks& blocks) {
    const auto lock = shared_ ? std::make_optional<AllocationLock>(file_) : std::nullopt;
    const std::uint32_t first = next_free_block();
    // Writing behind a gap would turn the memos that were cut off into empty ones, unnoticed.
    if (!end_checked_ && first > first_block() && offset_of(first - 1) >= file_.size()) {
        throw damage("Die Datei ist kürzer, als ihr Kopf angibt."_1252);
    }
    end_checked_ = true;
    require_room(file_, offset_of(first) + blocks.bytes().size());
    // The blocks go before the new count. If the write breaks off between them, the count still
    // names the old end, and the next `append` writes over what was left.
    overwrite(first, blocks);
    file_.write(0, big_endian_bytes(4, first + blocks.count()));
    return first;
}

void MemoFile::fill_lost_blocks() {
    const std::uint64_t end = offset_of(next_free_block());
    if (file_.size() < end) {
        // Here this only lengthens the file, up to the end that its header gives.
        file_.truncate(end);
    }
}

void MemoFile::overwrite(std::uint32_t first, const MemoBlocks& blocks) {
    // Otherwise `find_ahead` could go on returning the bytes from before this write.
    forget_ahead();
    file_.write(offset_of(first), blocks.bytes());
}

void MemoFile::cut(std::uint32_t end) {
    file_.write(0, big_endian_bytes(4, end));
    // A header that counts blocks which a power cut has already cut off would damage the file.
    file_.flush();
    file_.truncate(offset_of(end));
}

Error MemoFile::damage(std::string_view fault) const {
    // Returned rather than thrown, so that the `throw` stands in the caller, where it visibly ends
    // the path.
    return file_error(ErrorNumber::memo_damaged, file_.path(),
                      concat("Die Memodatei ist beschädigt. "_1252, fault));
}

}  // namespace zodovez::storage
