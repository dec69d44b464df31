/*
 * Checks what several openings of the same table do to each other: which locks refuse a write,
 * when changes are seen, and how a table recovers from a writer that died or from a power cut.
 * Dead writers and other programs are imitated by patching bytes of the table, index, memo and
 * trace files, so many tests depend on fixed offsets. The fixture holds only a folder and paths,
 * and the tests open their tables themselves, since who is still open decides what may be repaired
 * and when the trace goes. Two tests start four real processes through `run_four_writers`.
 */
#include <fmt/format.h>
#include <set>

#include "platform/process.h"
#include "table/tables.h"

namespace zodovez::test {
namespace {

using platform::ByteLock;
using platform::File;
using platform::LockKind;

class SharedTable : public testing::Test {
protected:
    void create(bool with_tags = true) {
        // The table closes when this returns, so a test starts with nobody holding it open. NR of
        // records 1 and 2 equals their record number.
        Table table = create_parts(path_, with_tags);
        table.append_all(std::vector{part(table, "1"), part(table, "2")});
    }

    Table open() const { return Table::open(path_, Access::shared); }

    void run_four_writers(std::string_view task, int rounds = 0) const {
        std::vector<platform::Process> writers;
        for (const char* name : {"A", "B", "C", "D"}) {
            // All four are started before the first is waited for, so that their work can overlap.
            writers.push_back(
                platform::Process::start({Path::from_utf8(ZODOVEZ_TABLE_WRITER),
                                          folder_.path(),
                                          {std::string(task), name, std::to_string(rounds)}}));
        }
        for (platform::Process& writer : writers) {
            EXPECT_EQ(writer.wait(std::chrono::minutes(5)), 0);
        }
    }

    /// Leaves what a writer leaves that died behind its record and before its keys.
    void interrupt_an_append() const {
        // Putting the index back as it was before the append leaves record 3 in the table and
        // without its keys in the tags. The trace then gets the mark of an unfinished write.
        const std::string index = platform::read_file(folder_ / "PARTS.CDX");
        Table table = open();
        table.append(part(table, "3"));
        patch(folder_ / "PARTS.CDX", 0, index);
        patch(trace_, 0, "1");
    }

    TemporaryFolder folder_;
    Path path_ = folder_ / "PARTS.DBF";
    // For a table with tags; without them the trace is `PARTS.DBF.TRC`.
    Path trace_ = folder_ / "PARTS.CDX.TRC";
};

TEST_F(SharedTable, ModesOfOpeningExcludeEachOther) {
    EXPECT_EQ(error_of([&] { open(); }), ErrorNumber::file_missing);
    create();
    {
        Table reader = Table::open(path_, Access::read_only);
        EXPECT_EQ(error_of([&] { Table::open(path_, Access::exclusive); }),
                  ErrorNumber::access_denied);
        EXPECT_EQ(error_of([&] { reader.remove(1); }), ErrorNumber::read_only);
    }
    // Exclusion works in this direction as well: an exclusive opening keeps readers out.
    // `try_open` returns nothing where `open` would throw.
    const Table alone = Table::open(path_, Access::exclusive);
    EXPECT_FALSE(Table::try_open(path_, Access::read_only));
}

TEST_F(SharedTable, LocksLieWhereOtherProgramsLookForThem) {
    // A header of 392 bytes and one record of 25 lie before it.
    constexpr std::uint64_t second_record = 392 + 25;
    // With tags, record n is locked at 0x7FFFFFFE - n, so the byte of record 1 hinders neither
    // call on record 2 nor an append. Without tags there is a second place, 0x40000000 plus the
    // record's offset in the file, and a lock at either one stops the update. The long ranges end
    // at 0x7FFFFFFD, cover the byte of record 2 and stop appending as well.
    const struct {
        bool with_tags;
        platform::ByteRange theirs;
        bool stops_update, stops_append;
    } cases[] = {
        {true, {0x7FFFFFFE - 2}, true, false},
        {true, {0x7FFFFFFE - 1}, false, false},
        {true, {0x77FFFFFF, 0x07FFFFFF}, true, true},
        {false, {0x7FFFFFFE - 2}, true, false},
        {false, {0x40000000 + second_record}, true, false},
        {false, {0x40000001, 0x3FFFFFFD}, true, true},
    };
    for (const auto& c : cases) {
        create(c.with_tags);
        Table table = open();
        const File other = File::open(path_, Access::shared);
        const auto lock = ByteLock::take(other, c.theirs, LockKind::exclusive);
        // A refused lock comes back as false or nothing, not as an error. The whole table cannot
        // be locked in any of the cases, since a foreign lock on a single byte is enough to
        // prevent it.
        EXPECT_EQ(table.remove(2), !c.stops_update) << c.theirs.offset;
        EXPECT_EQ(table.append(part(table, "3")).has_value(), !c.stops_append) << c.theirs.offset;
        EXPECT_FALSE(table.lock_table());
    }
}

TEST_F(SharedTable, OwnLocksNestAndKeepOthersOutUntilTheLastIsGone) {
    create();
    Table table = open();
    Table other = open();
    {
        auto held = table.lock(1);
        EXPECT_TRUE(table.update(1, [](Record& record) { record.set_text("NR", "innen"); }));
        // The update has taken and released a lock on record 1 by now, and the outer one must
        // still stand.
        EXPECT_FALSE(other.lock(1));
        held->record().set_text("NR", "zuletzt");
        // Written after the update, so this text replaces "innen".
        held->write();
        // An opening that holds one of its records may not ask for the whole table.
        EXPECT_EQ(error_of([&] { table.lock_table(); }), ErrorNumber::bad_argument);
    }
    EXPECT_EQ(other.lock(1)->record().trimmed("NR"), "zuletzt");
    {
        const auto whole = table.lock_table();
        // The table lock lets this opening's own writes through, while the other gets no record in
        // and none removed.
        EXPECT_TRUE(table.append(part(table, "3")) && table.remove(2));
        EXPECT_EQ(other.append_all(std::vector{part(other, "4")}), 0);
        EXPECT_FALSE(other.remove(1));
    }
    // Record 3 came from `table`, so the next number is 4.
    EXPECT_EQ(other.append(part(other, "4")), 4);
    EXPECT_THAT(other.check_indexes(), IsEmpty());
}

TEST_F(SharedTable, ABatchThatALockRefusesLeavesNoKeyBehind) {
    // Keys that fall between those of the leaves, with memos, as a batch takes them in at once.
    const auto parts = [](const Table& table, int first) {
        // Every second number below 80, which makes 40 records whether `first` is 0 or 1.
        std::vector<Record> records;
        for (int number = first; number < 80; number += 2) {
            records.push_back(part(table, fmt::format("T{:02}", number), number, "Notiz"));
        }
        return records;
    };
    create();
    Table table = open();
    Table other = open();
    ASSERT_EQ(other.append_all(parts(other, 0)), 40);
    const Tag& number = *other.find_tag("NR");
    {
        const auto whole = table.lock_table();
        EXPECT_EQ(other.append_all(parts(other, 1)), 0);
        EXPECT_FALSE(other.find(number, "T41"));
    }
    // Asked again without the lock: keys that the refused batch had left in the tree would turn up
    // here or in `check_indexes`.
    EXPECT_FALSE(other.find(number, "T41"));
    EXPECT_THAT(other.check_indexes(), IsEmpty());
    EXPECT_EQ(other.append_all(parts(other, 1)), 40);
    // Two records from `create` and the 40 even numbers come first, so T01 is record 43 and T41,
    // the 21st of its batch, is 63.
    EXPECT_EQ(other.find(number, "T41")->position(), 63);
    EXPECT_EQ(table.find(*table.find_tag("DA"), "T41")->position(), 63);
    EXPECT_THAT(table.check_indexes(), IsEmpty());
}

TEST_F(SharedTable, ASearchPassesOverARecordWhoseKeyHasJustChanged) {
    create();
    // Changes NR of record 1, right behind its deletion mark, and leaves the old key "1" in the
    // tag. The search meets that key and must turn the record down.
    patch(path_, 392 + 1, "7");
    const Table table = open();
    EXPECT_FALSE(table.find(*table.find_tag("NR"), "1"));
}

TEST_F(SharedTable, AMemoThatWasOverwrittenInPlaceIsReadAnew) {
    create();
    Table table = open();
    table.append(part(table, "3", 0, "alt"));
    // Reads the memo once before it is overwritten, so that a copy kept from here would show
    // below. The new text has the same length, and the record itself is not touched.
    EXPECT_EQ(table.records(Deleted::hidden, 3).record().text("NOTIZ"), "alt");
    patch(folder_ / "PARTS.FPT", "alt", "neu");
    EXPECT_EQ(table.lock(3)->record().text("NOTIZ"), "neu");
    EXPECT_EQ(table.records(Deleted::hidden, 3).record().text("NOTIZ"), "neu");
}

TEST_F(SharedTable, FourProcessesLoseNothing) {
    constexpr int rounds = 250;
    create();
    run_four_writers("compete", rounds);

    // Has to be read before `use_index`: if that changes the bytes, the writers had left the index
    // behind the table.
    const std::string index = platform::read_file(folder_ / "FREI.NDX");
    Table table = open();
    table.use_index(folder_ / "FREI.NDX", "NR");
    EXPECT_TRUE(platform::read_file(folder_ / "FREI.NDX") == index) << "it was not in step";
    EXPECT_THAT(table.check_indexes(), IsEmpty());
    // All rounds of all writers meet in this one number, 4 * 250 = 1000, and a lost update would
    // make it smaller.
    EXPECT_EQ(table.read(1).number("PREIS"), 4 * rounds);
    std::set<std::string> numbers;
    // Starts behind the two records of `create`. The set drops duplicates, so its size shows 4 *
    // 13 * 250 = 13000 different numbers, and the record count shows that nothing lies beyond
    // them.
    for (const Record& record : table.records(Deleted::hidden, 3)) {
        numbers.insert(record.trimmed("NR"));
        ASSERT_EQ(record.text("NOTIZ"), "Notiz zu " + record.trimmed("NR"));
    }
    EXPECT_EQ(numbers.size(), 4 * 13 * rounds);
    EXPECT_EQ(table.record_count(), 2 + 4 * 13 * rounds);
}

TEST_F(SharedTable, FourProcessesThatFindItMissingMakeItOnce) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        // There is no `create` here, so the writers find an empty folder. Removing the files below
        // gives the next attempt the same start.
        run_four_writers("join");
        EXPECT_EQ(open().record_count(), 4);
        for (const Path& file : files_of_table(path_)) {
            platform::remove_file(file);
        }
    }
}

TEST_F(SharedTable, TheTraceOfLivingWritersIsNoDamageAndGoesWithTheLast) {
    create();
    std::optional<Table> first = open();
    first->append(part(*first, "3"));
    std::optional<Table> second = open();
    EXPECT_EQ(second->append(part(*second, "4")), 4);
    // Closing one of two openings must leave the trace for the other; after the last has closed,
    // only the files of the table itself remain.
    first.reset();
    EXPECT_TRUE(platform::file_exists(trace_));
    second.reset();
    EXPECT_THAT(names_in(folder_.path()), ElementsAre("PARTS.CDX", "PARTS.DBF", "PARTS.FPT"));
}

TEST_F(SharedTable, AFlushLeavesTheWordOfUnflushedWritesToThoseWhoStillWait) {
    create();
    Table first = open();
    Table second = open();
    first.append(part(first, "3"));
    second.append(part(second, "4"));
    // `second` writes again after this flush, so the mark has to stay until `second` has flushed
    // as well.
    first.flush();
    second.append(part(second, "5"));
    // A power cut now would leave the next opener to check the tags.
    EXPECT_EQ(platform::read_file(trace_).substr(0, 1), "3");
    second.flush();
    EXPECT_EQ(platform::read_file(trace_), "");
}

TEST_F(SharedTable, AWriterWhoseTraceWentFromTheDiskArmsTheOneThatTookItsPlace) {
    create(false);
    const Path trace = folder_ / "PARTS.DBF.TRC";
    std::optional<Table> first = open();
    first->append(part(*first, "3"));
    first->flush();
    // The second opened the trace just as the last writer before it removed the file.
    Table second = open();
    ASSERT_TRUE(platform::file_exists(trace));
    // `second` is left with a trace that is no longer in the folder. `third` makes a new one when
    // it writes, and `second` has to mark that one, or the flush of `third` would leave no sign of
    // record 5.
    platform::remove_file(trace);
    first.reset();
    Table third = open();
    third.append(part(third, "4"));
    second.append(part(second, "5"));
    third.flush();
    // A power cut now would leave the next opener to check the second's records.
    EXPECT_EQ(platform::read_file(trace).substr(0, 1), "3");
}

TEST_F(SharedTable, APowerCutCostsATableWithoutTagsOnlyTheRecordsThatTheDiskDidNotKeepWhole) {
    enum class Then { nothing, half_a_record, zeros_and_the_next };
    // What the disk kept of three unflushed records behind two flushed ones: the header with
    // their count, and of the records the first `kept` and then something.
    const struct {
        std::string_view lost;
        std::size_t kept;
        Then then;
        RecordNumber whole;
    } cases[] = {
        {"all three", 0, Then::nothing, 2},
        {"the fifth", 2, Then::nothing, 4},
        {"the end of the fourth", 1, Then::half_a_record, 3},
        {"the fourth, as zeros", 1, Then::zeros_and_the_next, 3},
        {"nothing", 3, Then::nothing, 5},
    };
    for (const auto& c : cases) {
        create(false);
        TemporaryFolder after;
        {
            Table table = open();
            table.append_all(
                std::vector{part(table, "3", 0, "Notiz"), part(table, "4"), part(table, "5")});
            // Copies the files while the table is open and unflushed, so the trace comes along.
            // Closing the table then removes it from the original folder only.
            for (const Path& file : platform::list_files(folder_.path())) {
                platform::write_file(after / file.name(), platform::read_file(file));
            }
        }
        EXPECT_THAT(names_in(folder_.path()), ElementsAre("PARTS.DBF", "PARTS.FPT")) << c.lost;

        const Path copy = after / "PARTS.DBF";
        const std::string bytes = platform::read_file(copy);
        // Two bytes, lowest first. The header has its own length at 8 and the length of a record
        // at 10.
        const auto word = [&](std::size_t at) {
            return static_cast<unsigned char>(bytes[at]) +
                   256U * static_cast<unsigned char>(bytes[at + 1]);
        };
        const std::size_t length = word(10);
        // Cuts behind the two flushed records and the `kept` ones. With one kept, three records
        // stay, although the header still counts five.
        const std::size_t end = word(8) + (2 + c.kept) * length;
        std::string on_disk = bytes.substr(0, end);
        if (c.then == Then::half_a_record) {
            on_disk += bytes.substr(end, length / 2);
        } else if (c.then == Then::zeros_and_the_next) {
            // The fifth record is whole here, but the fourth is not, and the table must end before
            // the first record that is damaged.
            on_disk += std::string(length, '\0') + bytes.substr(end + length, length);
        }
        platform::write_file(copy, on_disk);
        {
            Table table = Table::open(copy, Access::shared);
            EXPECT_EQ(table.record_count(), c.whole) << c.lost;
            // A new record goes right behind the last whole one. As NR equals the record number,
            // reading record `whole` shows that no damaged one was counted.
            EXPECT_EQ(table.append(part(table, "6")), c.whole + 1) << c.lost;
            EXPECT_EQ(table.read(c.whole).trimmed("NR"), std::to_string(c.whole)) << c.lost;
        }
        EXPECT_EQ(Table::open(copy, Access::read_only).record_count(), c.whole + 1) << c.lost;
        EXPECT_THAT(names_in(after.path()), ElementsAre("PARTS.DBF", "PARTS.FPT")) << c.lost;
    }
}

TEST_F(SharedTable, AScratchTableIsWrittenWithoutATrace) {
    create(false);
    Table table = open();
    // Has to come before the append, since a write would otherwise put a trace beside the table.
    table.treat_as_scratch();
    table.append(part(table, "3", 0, "Notiz"));
    EXPECT_THAT(names_in(folder_.path()), ElementsAre("PARTS.DBF", "PARTS.FPT"));
}

TEST_F(SharedTable, AfterADeadWriterNothingIsWrittenUntilTheTagsCanBeRebuilt) {
    create();
    {
        // `earlier` stays open during the damage, which keeps the tags from being rebuilt when
        // `later` opens. `later` can still count all 3 records but may not lock one, and `earlier`
        // learns of the damage at its next write.
        Table earlier = open();
        interrupt_an_append();
        Table later = open();
        EXPECT_EQ(later.record_count(), 3);
        EXPECT_EQ(error_of([&] { later.lock(1); }), ErrorNumber::index_damaged);
        EXPECT_THAT([&] { earlier.append(part(earlier, "4")); },
                    testing::ThrowsMessage<Error>(HasSubstr("beim Schreiben unterbrochen")));
    }
    // Once the others are gone, even a reader has the tags mended before it walks in their order.
    EXPECT_THAT(Table::open(path_, Access::read_only).check_indexes(), IsEmpty());
    {
        const Table table = open();
        EXPECT_EQ(table.find(*table.find_tag("NR"), "3")->position(), 3);
        EXPECT_THAT(table.check_indexes(), IsEmpty());
    }
    EXPECT_FALSE(platform::file_exists(trace_));
}

TEST_F(SharedTable, ARefusedWriteHasStoredNoMemoAndTakenNoNumber) {
    const Path index = folder_ / "PARTS.CDX";
    {
        Table table = Table::create(
            path_, {{"ID", FieldType::integer, 4}, Field::text("NR", 12), Field::memo("NOTIZ")});
        table.add_tag({"NR", "NR"});
        table.add_tag({"EINMAL", "NR+'#'"});
    }
    // ID counts from 10 in steps of 5, and EINMAL takes each key once only.
    patch(path_, 32 + 18, std::string_view("\x0C\x0A\0\0\0\x05", 6));
    // The expression lies 512 bytes behind the start of its tag's header, and the options are byte
    // 14 of that header. Or-ing in one bit leaves the others as they were.
    const std::size_t options = platform::read_file(index).find("NR+'#'") - 512 + 14;
    patch(index, options,
          std::string(1, static_cast<char>(platform::read_file(index)[options] | 4)));
    Table table = open();
    const auto noted = [&](std::string_view number) {
        Record record = table.blank_record();
        record.set_text("NR", number);
        record.set_text("NOTIZ", "Notiz");
        return record;
    };
    table.append_all(std::vector{noted("1"), noted("2")});
    // Writes 0, 1 and 3 each bring a second "1". In the last of them the new memo of record 1 is
    // fine by itself, but must not be stored either, as the batch fails as a whole. Write 2 breaks
    // no rule and is run only later, when the damaged index has to stop it.
    const std::function<void()> writes[] = {
        [&] { table.append(noted("1")); },
        [&] { table.update(2, [&](Record& record) { record.assign(noted("1")); }); },
        [&] { table.update(2, [&](Record& record) { record.set_text("NOTIZ", "neu"); }); },
        [&] {
            std::vector<RecordLock> locks;
            for (const RecordNumber position : {1, 2}) {
                locks.push_back(table.lock(position).value());
            }
            locks[0].record().set_text("NOTIZ", "neu");
            locks[1].record().assign(noted("1"));
            table.write_all(locks);
        },
    };
    auto before = contents_of(path_);
    EXPECT_EQ(error_of(writes[0]), ErrorNumber::duplicate_key);
    EXPECT_EQ(error_of(writes[1]), ErrorNumber::duplicate_key);
    EXPECT_EQ(error_of(writes[3]), ErrorNumber::duplicate_key);
    // Compares contents from before and after, so a memo stored for nothing would show.
    EXPECT_TRUE(contents_of(path_) == before);

    // Another program keeps the tags that a dead writer left from being rebuilt.
    const std::string unfinished = platform::read_file(index);
    // A short-lived second opening stores record 3, whose keys vanish when the older index is put
    // back. `table` stays open all the while, so nothing is rebuilt.
    open().append(noted("3"));
    patch(index, 0, unfinished);
    patch(trace_, 0, "1");
    // Taken again, because record 3 and the patches have changed the files since the first
    // comparison.
    before = contents_of(path_);
    for (const auto& write : writes) {
        EXPECT_EQ(error_of(write), ErrorNumber::index_damaged);
    }
    EXPECT_TRUE(contents_of(path_) == before);
    // IDs 10 and 15 went to the first two records, so 20 shows that the append refused before had
    // used up no number.
    EXPECT_EQ(table.read(3).number("ID"), 20);
}

TEST_F(SharedTable, AWriteWithAMemoFindsADamagedTreeBeforeItStoresTheMemo) {
    // Another program leaves the tag's root an inner page without keys, after this one has read
    // it: one that counts the change, and one that dies before it can and leaves its mark.
    const struct {
        std::string_view counter, mark;
    } cases[] = {{"\x7F\x7F\x7F\x7F", ""}, {"", "1"}};
    for (const auto& c : cases) {
        create_parts(path_, false).add_tag({"NR", "NR"});
        Table table = open();
        table.append(part(table, "1", 0, "Notiz"));
        const Path index = folder_ / "PARTS.CDX";
        const std::string tag = platform::read_file(index).substr(1536, 4);
        // The root's offset is stored lowest byte first. Only the two middle bytes are needed, as
        // pages start at multiples of 512 and the file is small: 00 08 00 00 gives 2048.
        const std::size_t root =
            static_cast<unsigned char>(tag[1]) * 256U + static_cast<unsigned char>(tag[2]) * 65536U;
        patch(index, root, std::string_view("\x01\0\0\0", 4));
        patch(index, 8, c.counter);
        patch(trace_, 0, c.mark);
        // Taken after the patches, so that the comparison shows what the refused append alone has
        // done.
        const auto before = contents_of(path_);
        EXPECT_EQ(error_of([&] { table.append(part(table, "2", 0, "Notiz")); }),
                  ErrorNumber::index_damaged)
            << c.mark;
        EXPECT_TRUE(contents_of(path_) == before) << c.mark;
    }
}

TEST_F(SharedTable, ADeadWriterThatLeftTheTagsRightStopsNobody) {
    create();
    // Stays open to the end. Damaged tags could not be rebuilt beside it, but these are right, so
    // the mark can go and the removal succeeds.
    const Table application = Table::open(path_, Access::read_only);
    platform::write_file(trace_, "1");
    EXPECT_TRUE(open().remove(1));
    EXPECT_FALSE(platform::file_exists(trace_));
}

TEST_F(SharedTable, MendingLeavesTagsAloneThatWeCannotCompute) {
    // One function that we do not know, and one that does not give the stored keys. The writer
    // left writes waiting for a flush, so the power may have failed since and any entry may be off:
    // a tag that we can compute is then rebuilt, however many of its keys differ from ours.
    const struct {
        // Must have the nine characters of `UPPER(NR)`, which it overwrites in place; hence the
        // blanks at the end of the second.
        std::string_view expression;
        bool rebuilt;
    } cases[] = {{"KLANG(NR)", false}, {"\"x\"+NR   ", true}};
    for (const auto& c : cases) {
        create();
        interrupt_an_append();
        patch(folder_ / "PARTS.CDX", "UPPER(NR)", c.expression);
        Table table = open();
        EXPECT_EQ(table.tags().size(), 3);
        // The tag NR can be computed in both cases and must have regained the key of record 3.
        EXPECT_TRUE(table.find(*table.find_tag("NR"), "3"));
        // A change of PREIS alone gets through even beside a tag that cannot be computed, while
        // removing a record is then refused.
        EXPECT_TRUE(table.update(3, [](Record& record) { record.set_number("PREIS", 9); }));
        EXPECT_EQ(error_of([&] { table.remove(1); }),
                  c.rebuilt ? ErrorNumber::none : ErrorNumber::index_not_computable)
            << c.expression;
        if (c.rebuilt) {
            EXPECT_THAT(table.check_indexes(), IsEmpty());
        }
    }
}

}  // namespace
}  // namespace zodovez::test
