#include <utility>

#include "platform/file_system.h"
#include "table/data_file.h"
#include "table/field_bytes.h"
#include "table/staging.h"

// The DBF and the memo file cannot be replaced in one step. So the memos that stay are first copied
// behind all others and then to the front, and after each move a new DBF that points to the copies
// takes the old one's place. At every moment the two files make a whole table.

namespace zodovez::storage {

void DataFile::pack() {
    require_whole();
    bool any_deleted = false;
    std::uint64_t kept_blocks = 0;
    for_each([&](const Record& record) {
        if (record.deleted()) {
            any_deleted = true;
            return;
        }
        for (const Field* field : memo_fields_) {
            const auto block = decode_memo_pointer(record.content(*field)).value_or(0);
            kept_blocks += block == 0 ? 0 : memos_->blocks_at(block);
        }
    });

    if (memos_ && memos_->first_block() + kept_blocks < memos_->next_free_block()) {
        disown_records();
        rewrite([this](const MemoBlocks& blocks) { return memos_->append(blocks); });
        std::uint32_t end = memos_->first_block();
        if (kept_blocks > 0) {
            rewrite([&](const MemoBlocks& blocks) {
                memos_->overwrite(end, blocks);
                return std::exchange(end, end + blocks.count());
            });
        }
        memos_->cut(end);
    } else if (any_deleted) {
        rewrite(nullptr);
    }
}

void DataFile::rewrite(const MemoStore& store) {
    Replacement replacement(path_);
    {
        File target = File::open(replacement.path(), Access::exclusive, platform::Creation::anew);
        target.write(0, read_bytes(file(), 0, header_.length));
        std::uint64_t end = header_.length;
        RecordNumber kept = 0;
        Staging staging(*this);
        const auto write_staged = [&] {
            const std::string bytes = std::exchange(staging, Staging(*this)).finish(store);
            target.write(std::exchange(end, end + bytes.size()), bytes);
        };
        for_each([&](const Record& record) {
            if (record.deleted()) {
                return;
            }
            ++kept;
            store ? staging.add_with_memos(record) : staging.add(record);
            if (staging.full()) {
                write_staged();
            }
        });
        write_staged();
        target.write(end, {&end_mark, 1});
        target.write(TableHeader::stamp_offset, header_stamp(kept));
        if (store) {
            memos_->flush();
        }
        target.flush();
    }
    ++changes_;
    known_count_ = 0;
    replacement.take_place(std::exchange(file_, std::nullopt));
    file_ = reclaim(path_);
    platform::flush_folder(path_.parent());
}

void DataFile::clear() {
    ++changes_;
    known_count_ = 0;
    writable_file().write(TableHeader::stamp_offset, header_stamp(0));
    // A header that counts records which a power cut has already cut off would damage the table.
    writable_file().flush();
    drop_surplus();
    if (memos_) {
        writable_file().flush();
        disown_records();
        memos_->cut(memos_->first_block());
    }
}

void DataFile::disown_records() { memos_ = std::make_shared<MemoFile>(std::move(*memos_)); }

}  // namespace zodovez::storage
