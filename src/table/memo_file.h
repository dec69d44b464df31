#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "table/file_access.h"
#include "table/record.h"

namespace zodovez::storage {

/// Memos as they will lie in the file, one behind the other in whole blocks.
class MemoBlocks {
public:
    explicit MemoBlocks(std::size_t block_size) : block_size_(block_size) {}

    /// Gives the memo's first block, counted from the first of these.
    std::uint32_t add(const Memo& memo);
    std::string_view bytes() const { return bytes_; }
    std::uint32_t count() const { return static_cast<std::uint32_t>(bytes_.size() / block_size_); }

private:
    std::size_t block_size_;
    std::string bytes_;
};

/// An FPT file. A stored memo is never overwritten, so a record changes in one write, together
/// with its memos or not at all.
class MemoFile {
public:
    MemoFile(File file, Access access);
    /// The content of a file without memos.
    static std::string empty_content();

    std::size_t block_size() const { return block_size_; }
    std::uint32_t first_block() const;
    std::uint32_t next_free_block() const;

    Memo read(std::uint32_t block) const;
    /// For the records of a walk, whose memos mostly follow each other. What it gives may be as old
    /// as the last call of `forget_ahead`.
    Memo read_ahead(std::uint32_t block) const;
    /// The bytes alone of what `read_ahead` gives, as the text of a value.
    Text read_ahead_text(std::uint32_t block) const;
    void forget_ahead() const { ahead_length_ = 0; }
    /// Whether a memo that we could have written begins at `block` and ends before `end`.
    bool holds_memo(std::uint32_t block, std::uint64_t end) const;
    /// The number of blocks that the memo at `block` takes.
    std::uint32_t blocks_at(std::uint32_t block) const;
    /// Puts the blocks behind all others and gives the number of the first.
    std::uint32_t append(const MemoBlocks& blocks);
    void flush() { file_.flush(); }
    std::uint64_t file_size() const { return file_.size(); }
    /// After a power cut: fills the blocks that the header counts and the disk lost with zeros, so
    /// that appending goes on behind them. Nothing that was flushed points to them.
    void fill_lost_blocks();

    // These need the file open exclusively.

    void overwrite(std::uint32_t first, const MemoBlocks& blocks);
    /// Drops the blocks from `end` on.
    void cut(std::uint32_t end);

    Error damage(std::string_view fault) const;

private:
    std::uint64_t offset_of(std::uint32_t block) const {
        return std::uint64_t{block} * block_size_;
    }
    /// The type and bytes of the memo at `block` when they are among those read ahead, valid until
    /// the next read.
    std::optional<std::pair<std::uint32_t, std::string_view>> find_ahead(std::uint32_t block) const;
    /// The length of the memo that begins with `head`.
    std::uint32_t checked_length(std::uint32_t block, std::string_view head) const;

    File file_;
    bool shared_;
    std::size_t block_size_ = 0;
    bool end_checked_ = false;
    mutable std::uint64_t ahead_offset_ = 0;
    /// The bytes from `ahead_offset_` on are the first `ahead_length_` of these. The memory is
    /// kept for the next read ahead.
    mutable std::string ahead_;
    mutable std::size_t ahead_length_ = 0;
    mutable std::uint64_t last_offset_ = 0;
};

}  // namespace zodovez::storage
