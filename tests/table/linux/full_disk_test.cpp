/*
 * Makes an index run out of room while records are appended, and checks that table and index still
 * agree and that appending works again once the room is back.
 */
#include <sys/resource.h>

#include <csignal>

#include "table/tables.h"

namespace zodovez::test {
namespace {

/// Lets no file grow beyond `size`. As on a full disk, what exists can still be overwritten.
class SizeLimit {
public:
    // The signal is ignored before the limit is set, as by default it would end the process;
    // ignored, it lets the write fail with an error.
    explicit SizeLimit(rlim_t size) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        // Only the soft limit is lowered. An ordinary process may not raise its hard limit again.
        const rlimit limit{size, before_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;
    ~SizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, handler_);
    }

private:
    void (*handler_)(int);
    rlimit before_{};
};

TEST(FullDisk, AnIndexThatCannotGrowStopsTheRecordAndStaysRight) {
    const TemporaryFolder folder;
    create_parts(folder / "PARTS.DBF");
    const std::uint64_t index_size = platform::entry_of(folder / "PARTS.CDX")->size;
    Table table = Table::open(folder / "PARTS.DBF", Access::shared);
    RecordNumber appended = 0;
    ErrorNumber error{};
    {
        // The index grows by whole pages of 512 bytes, so 100 bytes leave no room for another.
        const SizeLimit limit(index_size + 100);
        error = error_of([&] {
            // Counts only appends that returned, so the refused record is not in `appended`.
            for (; appended < 1000; ++appended) {
                table.append(part(table, std::to_string(appended), appended));
            }
        });
    }
    EXPECT_EQ(error, ErrorNumber::disk_full);
    EXPECT_EQ(table.record_count(), appended);
    EXPECT_EQ(platform::entry_of(folder / "PARTS.CDX")->size, index_size);
    EXPECT_TRUE(table.append(part(table, "danach")));
    EXPECT_THAT(table.check_indexes(), IsEmpty());
}

}  // namespace
}  // namespace zodovez::test
