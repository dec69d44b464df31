/*
 * Exercises tables end to end through real files: seeks and walks by tag, memos, counters, nulls,
 * packing, stand-alone indexes, batch appends and the sort that spills to disk. Google Test builds
 * a new fixture for each test, and the tables in its folder are filled with helpers such as
 * create_parts and part. Results are judged by record positions, by file sizes or bytes, and by
 * check_indexes. Several tests close a table by ending a block or a statement, then change its
 * files and open it again, so those scopes matter. Positions count from 1 in the order of
 * appending, and the expected lists rest on that.
 */
#include <fmt/format.h>
#include <random>

#include "table/entry_sorter.h"
#include "table/tables.h"

namespace zodovez::test {
namespace {

class Tables : public testing::Test {
protected:
    // The entry is dereferenced unchecked, so `name` must be a file that exists in the folder.
    std::uint64_t size_of(std::string_view name) {
        return platform::entry_of(folder_ / name)->size;
    }

    // Must stay declared before path_, whose initializer uses it. The tables of a test are locals,
    // so they are destroyed before these members.
    TemporaryFolder folder_;
    Path path_ = folder_ / "PARTS.DBF";
};

TEST_F(Tables, SeekTakesPrefixesAndFindWholeKeys) {
    Table table = create_parts(path_);
    for (const char* number : {"4711", "471", "4711", "47110", "4711", "123456789012"}) {
        table.append(part(table, number, 2.5));
    }
    // Position 1 holds the first "4711". It is missing from the results below although the tag NR
    // has no filter of its own.
    table.remove(1);
    const Tag& tag = *table.find_tag("nr");
    // Equal keys come in the order of their positions, so 3 and 5 precede the longer "47110" at 4.
    EXPECT_EQ(positions_of(table.seek(tag, "4711")), (Positions{3, 5, 4}));
    // The blank counts as part of the prefix: "4711" padded to the field's 12 characters matches
    // it, "47110" does not.
    EXPECT_EQ(positions_of(table.seek(tag, "4711 ")), (Positions{3, 5}));
    EXPECT_EQ(table.find(tag, "4711")->position(), 3);
    // Blanks beyond the 12 characters of the field do not hinder a match, whereas a thirteenth
    // digit, as searched for below, finds nothing.
    EXPECT_EQ(table.find(tag, "123456789012   ")->position(), 6);
    EXPECT_FALSE(table.find(tag, "47"));
    EXPECT_FALSE(table.find(tag, "1234567890123"));
    EXPECT_EQ(positions_of(table.seek(*table.find_tag("PREIS"), 2.5)), (Positions{6, 5, 4, 3, 2}));
    // A descending tag gives first the last of the equal keys in the tree.
    EXPECT_EQ(table.find(*table.find_tag("PREIS"), 2.5)->position(), 6);
    table.remove(6);
    // With the last of the equal prices removed, the one appended before it is found.
    EXPECT_EQ(table.find(*table.find_tag("PREIS"), 2.5)->position(), 5);
    EXPECT_EQ(error_of([&] { table.find(tag, 1.0); }), ErrorNumber::type_mismatch);
}

TEST_F(Tables, WalksSeeWhatIsWrittenThroughTheirTable) {
    Table table = create_parts(path_);
    // Position p holds the number p + 9, so after 20 steps both cursors stand on position 21 with
    // the number 30.
    for (int i = 10; i < 60; ++i) {
        table.append(part(table, std::to_string(i)));
    }
    Cursor stored = table.records();
    Cursor ordered = table.records(*table.find_tag("NR"));
    for (int i = 0; i < 20; ++i) {
        stored.next();
        ordered.next();
    }
    // Both changes hit what lies directly ahead of the cursors: 22 holds "31" and is skipped,
    // while 23 changes from "32" to "00" and so moves behind the ordered cursor.
    table.remove(22);
    table.update(23, [](Record& record) { record.set_text("NR", "00"); });
    // As text, "305" sorts between "30" and "31", which makes it the ordered cursor's next record.
    // In stored order it comes last, as position 51.
    table.append(part(table, "305"));
    stored.next();
    ordered.next();
    EXPECT_EQ(stored.record().trimmed("NR"), "00");
    EXPECT_EQ(ordered.record().trimmed("NR"), "305");
    ordered.next();
    EXPECT_EQ(ordered.record().trimmed("NR"), "33");
    EXPECT_EQ(positions_of(std::move(stored)).back(), 51);
}

TEST_F(Tables, MemosHoldMegabytesOfAnyBytesAndGrowTheirFileOnlyWhenTheyChange) {
    std::string bytes(5'000'003, '\0');
    // The generator has its default seed, so the bytes are the same in each run. They cover
    // arbitrary values, zero included, and the odd length fills no round number of blocks.
    std::ranges::generate(
        bytes, [random = std::mt19937()]() mutable { return static_cast<char>(random()); });
    std::optional<Record> kept;
    std::optional<Record> not_loaded;
    {
        Table table = create_parts(path_);
        table.append(part(table, "1", 0, bytes));
        const auto size = size_of("PARTS.FPT");
        // The assigned record brings a memo of equal bytes, so the memo file must keep its size.
        // The record appended next has an empty memo and must not add to it either.
        table.update(1, [&](Record& record) { record.assign(part(table, "2", 0, bytes)); });
        table.append(part(table, "3"));
        EXPECT_EQ(size_of("PARTS.FPT"), size);

        // A record that is put in the place of another must not share its memo's blocks.
        table.update(2, [&](Record& record) { record = table.read(1); });
        EXPECT_NE(table.read(2).raw("NOTIZ"), std::string(table.read(1).raw("NOTIZ")));
        // Two copies of one record are kept, and only one loads its memo while the table is open.
        // After the block has closed the table, that copy still gives its text and the other
        // fails.
        not_loaded = kept = table.read(2);
        kept->load_memos();
    }
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary data.
    EXPECT_TRUE(kept->text("NOTIZ") == bytes);
    EXPECT_EQ(error_of([&] { not_loaded->text("NOTIZ"); }), ErrorNumber::bad_argument);
}

TEST_F(Tables, MemosGiveTheSameValueReadAheadOrNotHeldOrStored) {
    // Around the room of a value's text and beyond what one read ahead holds.
    const std::size_t lengths[] = {0, 1, Text::room, Text::room + 1, 300, 20'000, 2};
    std::optional<Record> not_loaded;
    {
        Table table = create_parts(path_, false);
        for (const std::size_t length : lengths) {
            table.append(
                part(table, "1", 0, std::string(length, static_cast<char>('a' + length % 26))));
        }
        std::size_t i = 0;
        for (const Record& record : table.records()) {
            // Each memo is fetched by a separate read and compared with the value the walk gives.
            // The length 2 after 20'000 shows whether anything of a long memo stays behind in a
            // short one.
            const std::string bytes = table.read(record.position()).text("NOTIZ");
            EXPECT_EQ(bytes.size(), lengths[i++]);
            EXPECT_EQ(record.value("NOTIZ"), Value(bytes));
            EXPECT_EQ(table.read(record.position()).value("NOTIZ"), Value(bytes));
            // The change is made to a copy and not stored, so value must give the text held in the
            // record and not the one in the file.
            Record held = record;
            held.set_text("NOTIZ", bytes + "x");
            EXPECT_EQ(held.value("NOTIZ"), Value(bytes + "x"));
        }
        EXPECT_EQ(i, std::size(lengths));
        // Position 2 has a memo of one byte. Even one this short is not held by the record itself
        // once the table is closed.
        not_loaded = table.read(2);
    }
    EXPECT_EQ(error_of([&] { not_loaded->value("NOTIZ"); }), ErrorNumber::bad_argument);
}

TEST_F(Tables, RecordsGoIntoAnEqualStructureWithOtherMemoPointers) {
    const Table old = Table::open(office_table("DATA215"), Access::read_only);
    std::vector<Field> fields(old.structure().fields().begin(), old.structure().fields().end());
    // Only the way this memo field is described may differ from the old table. The assertion below
    // makes sure that the two structures still count as equal, which append requires.
    fields[old.field("NOTIZEN").index] = Field::memo("NOTIZEN");
    Table table = Table::create(path_, Structure(fields));
    ASSERT_EQ(table.structure(), old.structure());
    for (const Record& record : old.records()) {
        const Record stored = table.read(table.append(record).value());
        EXPECT_EQ(stored.text(old.field("NOTIZEN")), record.text("NOTIZEN"));
        EXPECT_EQ(stored.text(old.field("EINMALID")), record.text("EINMALID"));
    }
    EXPECT_EQ(error_of([&] { table.append(Record(Structure{Field::date("D")})); }),
              ErrorNumber::bad_argument);
}

TEST_F(Tables, CountersCountAndNullsAreClearedByAValue) {
    {
        Table table = Table::create(
            path_,
            {{"ID", FieldType::integer, 4}, Field::text("NAME", 3), Field::text("NULLS", 1)});
        table.add_tag({"ID", "ID"});
    }
    // Field descriptions of 32 bytes follow the 32 of the header, so ID's starts at 32, NAME's at
    // 64 and NULLS's at 96. The bytes after the first set the counter to 10, lowest byte first,
    // and its step to 5. The length 6 is given because a bare literal would end at its first zero.
    patch(path_, 32 + 18, std::string_view("\x0C\x0A\0\0\0\x05", 6));
    patch(path_, 64 + 18, "\x02");
    patch(path_, 96 + 11, "0");
    Table table = Table::open(path_, Access::shared);
    Record record = table.blank_record();
    record.set_text("NAME", "alt");
    table.append_all(std::vector{record, record});
    table.append(record);
    // The counter gives 10 and 15 to the batch and 20 to the single append, whatever the records
    // themselves held in ID.
    EXPECT_EQ(table.find(*table.find_tag("ID"), 20.0)->position(), 3);

    // Records start at 392. In each, the deletion mark takes byte 0, ID bytes 1 to 4 and NAME
    // bytes 5 to 7, so byte 8 is NULLS. Its lowest bit makes NAME null: it reads as blanks
    // although "alt" is still stored, until a value is set.
    patch(path_, 392 + 8, "\x01");
    EXPECT_EQ(table.read(1).text("NAME"), "   ");
    table.update(1, [](Record& first) { first.set_text("NAME", "neu"); });
    EXPECT_EQ(table.read(1).text("NAME"), "neu");
    EXPECT_EQ(table.structure().fields().size(), 2);
}

TEST_F(Tables, ATagIsJudgedByWhatItsExpressionCanGiveAndEachRecordByItsOwnKey) {
    {
        Table table = create_parts(path_);
        table.add_tag({"ZAHL", "BINTOC(VAL(NR),1)"});
        table.append(part(table, "5"));
        // DTOS wants a date but NR is text, and a filter has to be logical. Both are refused for
        // their type, whatever the records hold.
        for (const Tag& tag : std::vector<Tag>{{"TYP", "DTOS(NR)"}, {"FILTER", "NR", "NR"}}) {
            EXPECT_EQ(error_of([&] { table.add_tag(tag); }), ErrorNumber::index_not_computable)
                << tag.key;
        }
    }
    Table table = Table::open(path_, Access::shared);
    EXPECT_TRUE(table.append(part(table, "-7")));
    const auto before = contents_of(path_);
    // One byte holds -128 to 127, so 300 has no key, nor has the 128 below. A refused write must
    // leave all the files as they were, which `before` checks.
    EXPECT_EQ(error_of([&] { table.append(part(table, "300")); }),
              ErrorNumber::index_not_computable);
    EXPECT_EQ(error_of([&] { table.update(1, [](Record& r) { r.set_text("NR", "128"); }); }),
              ErrorNumber::index_not_computable);
    EXPECT_TRUE(contents_of(path_) == before);
    // The key is the number's byte with its sign bit turned over, so that negative numbers sort
    // first: -7 is F9, which becomes 79.
    EXPECT_EQ(table.find(*table.find_tag("ZAHL"), std::string("\x79"))->trimmed("NR"), "-7");
    EXPECT_THAT(table.check_indexes(), IsEmpty());
}

TEST_F(Tables, AKeyThatReadsAMemoIsMadeOfTheTextThatIsStored) {
    create_parts(path_, false).add_tag({"MEMO", "LEFT(NR+'',5)"});
    // Both expressions have 13 characters, so nothing in the index file shifts. The table is still
    // empty, so no key made by the old expression is left in the tree.
    patch(folder_ / "PARTS.CDX", "LEFT(NR+'',5)", "LEFT(NOTIZ,5)");
    Table table = Table::open(path_, Access::shared);
    Table other = create_parts(folder_ / "OTHER.DBF", false);
    other.append(part(other, "9", 0, "Anderswo"));
    table.append(part(table, "1", 0, "Hallo Welt"));
    // These records bring memos that lie elsewhere, one in this table and one in another. Their
    // keys must come from the text, and `other` has to stay open until it is read.
    table.append_all(std::vector{table.read(1), other.read(1)});
    table.update(1, [](Record& record) { record.set_text("NOTIZ", "Neu"); });
    // The keys are now "Ander" for 3, "Hallo" for 2 and "Neu" for 1.
    EXPECT_EQ(positions_of(table.records(*table.find_tag("MEMO"))), (Positions{3, 2, 1}));
    EXPECT_THAT(table.check_indexes(), IsEmpty());
}

TEST_F(Tables, TheKeysOfOneWriteGoBehindThoseThatItEnteredBefore) {
    create_parts(path_);
    Table table = Table::open(path_, Access::shared);
    double price = 1;
    for (const char* number : {"B", "D", "F"}) {
        table.append(part(table, number, price++, "Notiz"));
    }
    // Both places are found before the memos are stored; C then moves where E belongs.
    table.append_all(
        std::vector{part(table, "C", price++, "Notiz"), part(table, "E", price++, "x")});
    // By number the order is B, C, D, E, F. The elements of a braced list are evaluated from left
    // to right, so C got the price 4 and E the price 5.
    EXPECT_EQ(positions_of(table.records(*table.find_tag("NR"))), (Positions{1, 4, 2, 5, 3}));
    EXPECT_THAT(table.check_indexes(), IsEmpty());
}

TEST_F(Tables, ATableOfNoFieldsIsReadAndWrittenAsSuch) {
    std::string header(32, '\0');
    // A header of 33 bytes, counting the "\r", announces two records of one byte each, which is
    // just the deletion mark. The first is live and the second, "*", is deleted.
    header[0] = '\x03';
    header[4] = 2;
    header[8] = 33;
    header[10] = 1;
    platform::write_file(path_, header + "\r *\x1A");
    {
        Table table = Table::open(path_, Access::shared);
        EXPECT_THAT(table.structure().fields(), IsEmpty());
        EXPECT_EQ(positions_of(table.records()), Positions{1});
        EXPECT_EQ(table.append(table.blank_record()), 3);
    }
    EXPECT_EQ(platform::read_file(path_).substr(33), " * \x1A");

    // Records of five bytes with no field to describe them are refused, unlike records of only the
    // mark.
    patch(path_, 10, "\x05");
    EXPECT_THAT([&] { Table::open(path_, Access::shared); },
                testing::Throws<Error>(testing::Property(&Error::what, HasSubstr("keine Felder"))));
}

TEST_F(Tables, FieldNamesChangeOnlyTheirAsciiLettersToCapitals) {
    Table::create(path_, {Field::text("xx", 1), Field::text("MASZ", 1)});
    // Bytes that another code page wrote, which would change in code page 1252.
    const std::string name = "ma\341e";
    // The new name is as long as the one it replaces. An octal escape ends after three digits, so
    // the "e" behind it is a letter of its own.
    patch(path_, "MASZ", name);
    const Table table = Table::open(path_, Access::shared);
    EXPECT_EQ(table.structure().fields()[0].name, "XX");
    EXPECT_EQ(table.structure().fields()[1].name, "MA\341E");
    EXPECT_EQ(&table.field(name), &table.structure().fields()[1]);
    EXPECT_EQ(Field::text(name, 1).name, "MA\341E");
}

TEST_F(Tables, PackAndClearGiveTheRoomBack) {
    Table table = create_parts(path_);
    for (int i = 1; i <= 9; ++i) {
        table.append(
            part(table, std::to_string(i), i, std::string(100, static_cast<char>('0' + i))));
    }
    const Tag& tag = *table.find_tag("NR");
    table.remove(1);
    table.remove(5);
    table.pack();
    EXPECT_EQ(table.record_count(), 7);
    // Without 1 and 5, the records 2, 3, 4 and 6 move up to the positions 1 to 4. The tag obtained
    // before pack goes on being used after it, and after clear as well.
    EXPECT_EQ(table.find(tag, "6")->position(), 4);
    EXPECT_EQ(table.read(4).text("NOTIZ"), std::string(100, '6'));
    // The file keeps its 512 bytes of header and 128 for each of the seven notes of 100 bytes.
    // Nothing remains of the two removed.
    EXPECT_EQ(size_of("PARTS.FPT"), 512 + 7 * 128);

    table.clear();
    EXPECT_TRUE(table.records(tag).at_end());
    EXPECT_EQ(size_of("PARTS.FPT"), 512);
    EXPECT_EQ(table.append(part(table, "1", 0, "neu")), 1);
    EXPECT_THAT(table.check_indexes(), IsEmpty());
}

TEST_F(Tables, CreateReplacesATableWithAllItsFilesUnlessItIsInUse) {
    {
        const Table old = create_parts(path_);
        EXPECT_EQ(error_of([&] { create_parts(path_); }), ErrorNumber::access_denied);
    }
    // The new table has neither memos nor tags, so a memo or index file found afterwards would be
    // left over from the old one.
    EXPECT_EQ(Table::create(path_, {Field::date("D")}).record_count(), 0);
    EXPECT_THAT(names_in(folder_.path()), ElementsAre("PARTS.DBF"));
}

TEST_F(Tables, ATagTakesThePlaceOfOneOfItsName) {
    {
        Table table = create_parts(path_);
        table.append_all(std::vector{part(table, "a"), part(table, "B")});
        table.add_tag({"nr", "UPPER(NR)"});
        EXPECT_EQ(error_of([&] {
                      table.add_tag({"X", "KLANG(NR)"});
                  }),
                  ErrorNumber::index_not_computable);
        EXPECT_EQ(error_of([&] {
                      table.add_tag({"X", "PADR(NR,241)"});
                  }),
                  ErrorNumber::bad_argument);
    }
    Table table = Table::open(path_, Access::shared);
    ASSERT_EQ(table.tags().size(), 3);
    // In capitals "a" comes before "B". By the bytes of NR it would be 2, 1, since "B" is 66 and
    // "a" is 97.
    EXPECT_EQ(positions_of(table.records(table.tags().back())), (Positions{1, 2}));
    EXPECT_EQ(error_of([&] { table.pack(); }), ErrorNumber::bad_argument);
}

TEST_F(Tables, AStandAloneIndexIsBuiltAnewWhenItDoesNotFit) {
    const Path index = folder_ / "FREI.NDX";
    const std::function<void()> disturbances[] = {
        [&] { platform::remove_file(index); },
        [&] { platform::write_file(index, std::string(700, 'x')); },
        [&] { patch(index, 512, "\x01"); },
        [&] { Table::open(path_, Access::shared).use_index(index, "PREIS"); },
        [&] {
            // The new number keeps the order 2, 1, 3, so the positions alone would not show a
            // stale key. check_indexes below has to notice it.
            Table::open(path_, Access::shared).update(2, [](Record& r) { r.set_text("NR", "0"); });
        }};
    {
        Table table = create_parts(path_, false);
        table.append_all(std::vector{part(table, "2"), part(table, "1"), part(table, "3")});
    }
    for (const auto& disturb : disturbances) {
        disturb();
        Table table = Table::open(path_, Access::shared);
        // Prices are all equal here, so an index still keyed by PREIS would give 1, 2, 3 instead.
        const Tag& tag = table.use_index(index, "NR");
        EXPECT_EQ(positions_of(table.records(tag)), (Positions{2, 1, 3}));
        EXPECT_THAT(table.check_indexes(), IsEmpty());
    }
}

TEST_F(Tables, IndexesLargerThanTheCacheStayRight) {
    Table table = Table::create(path_, {Field::text("NR", 100)});
    table.add_tag({"NR", "NR"});
    const Tag& tag = table.use_index(folder_ / "FREI.NDX", "NR");
    std::vector<Record> records(1000, table.blank_record());
    for (int done = 0; done < 150'000;) {
        for (Record& record : records) {
            // 7919 and 150'001 have no common factor, so the numbers 1 to 150'000 each occur once,
            // in scattered order. The greatest product, about 1.19 billion, still fits a 32-bit
            // int. The first record gets 7919.
            record.set_text("NR", std::to_string(++done * 7919 % 150'001));
        }
        table.append_all(records);
    }
    EXPECT_EQ(table.find(tag, "7919")->position(), 1);
    EXPECT_THAT(table.check_indexes(), IsEmpty());
}

TEST_F(Tables, BatchesBuildTheTreesThatSingleAppendsBuild) {
    // Rising numbers, and groups whose greatest key takes one record after another.
    const auto fill = [&](const std::string& name, const Tag& tag, bool in_batches) {
        {
            Table table = Table::create(folder_ / (name + ".DBF"),
                                        {Field::text("NR", 12), Field::text("GRUPPE", 2)});
            table.add_tag(tag);
            std::vector<Record> records(300, table.blank_record());
            for (int done = 0; done < 3000;) {
                for (Record& record : records) {
                    // Leading zeros make the order of the texts that of the numbers, so each key
                    // is greater than the one before.
                    record.set_text("NR", fmt::format("{:012}", ++done));
                    // "zz" sorts behind all the digits, so every fifth record adds to the greatest
                    // key while the others fall into 37 groups before it.
                    record.set_text("GRUPPE", done % 5 == 0 ? "zz" : std::to_string(done % 37));
                    if (!in_batches) {
                        table.append(record);
                    }
                }
                if (in_batches) {
                    table.append_all(records);
                }
            }
            EXPECT_THAT(table.check_indexes(), IsEmpty());
        }
        // Read only after the block has closed the table, so that the file is complete.
        return platform::read_file(folder_ / (name + ".CDX"));
    };
    // With one tag a table takes its pages in the same order either way.
    for (const Tag& tag : {Tag{"NR", "NR"}, Tag{"GRUPPE", "GRUPPE"},
                           Tag{.name = "EINZIG", .key = "GRUPPE", .unique = true},
                           Tag{.name = "AB", .key = "NR", .descending = true}}) {
        std::string batches = fill(tag.name + "1", tag, true);
        std::string singles = fill(tag.name + "2", tag, false);
        ASSERT_EQ(batches.size(), singles.size()) << tag.name;
        // Apart from the counter of changes.
        batches.replace(8, 4, 4, '\0');
        singles.replace(8, 4, 4, '\0');
        EXPECT_TRUE(batches == singles) << tag.name;
    }
}

TEST_F(Tables, TheSorterMergesWhatDoesNotFitInMemory) {
    std::vector<std::pair<std::string, RecordNumber>> given;
    std::vector<std::pair<std::string, RecordNumber>> drained;
    {
        storage::EntrySorter sorter(2, folder_ / "X.SRT", 20'000);
        std::mt19937 random;
        for (RecordNumber record = 1; record <= 5000; ++record) {
            // The first byte gives at most 256 different keys for 5000 entries, so many are equal
            // and must come out by record number.
            given.emplace_back(std::string{static_cast<char>(random()), 'x'}, record);
            sorter.add({given.back().first, record});
        }
        // The file's presence proves that the limit of 20'000 was exceeded and the merge is really
        // tested.
        EXPECT_THAT(names_in(folder_.path()), ElementsAre("X.SRT"));
        sorter.drain([&](storage::Entry entry) { drained.emplace_back(entry.key, entry.record); });
    }
    // Pairs compare by key, then by record. std::string compares its characters as unsigned bytes,
    // so keys from 80 hex upwards come last.
    std::ranges::sort(given);
    EXPECT_TRUE(drained == given);
    EXPECT_THAT(names_in(folder_.path()), IsEmpty());
}

}  // namespace
}  // namespace zodovez::test
