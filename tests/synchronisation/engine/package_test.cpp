/*
 * Tests how files and tables are packed for the mail, and the stamps and checksums that go with
 * them. The package tests build streams by hand with entry and gzipped, or pack real files and
 * look at the bytes. The Distribution tests split tables and spread files over numbered packages,
 * then join or unpack them again to see that nothing is lost or out of order. The remaining tests
 * feed single rules with tables of cases: which reply acknowledges a package, which settings a
 * stamp bars, and which text a record's checksum is taken from.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ranges>

#include "base/decimal.h"
#include "base/text.h"
#include "platform/file_system.h"
#include "support/expect_error.h"
#include "support/site.h"
#include "synchronisation/journal/checksum.h"
#include "synchronisation/packages/distribution.h"
#include "synchronisation/packages/gzip.h"
#include "synchronisation/packages/package_file.h"
#include "synchronisation/packages/package_mail.h"
#include "table/table.h"

namespace zodovez::synchronisation {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

// Does not look at the bytes, so a test can also wrap broken contents in a sound gzip stream.
std::string gzipped(std::string_view bytes) {
    GzipWriter writer;
    writer.write(bytes);
    return writer.finish();
}

// One entry is the length of the name, the name, the length of the content and the content. A
// length has four bytes, high byte first, with the top bit inverted: 5 becomes 80 00 00 05. Only
// the last byte is filled in here, so name and content may have at most 255 bytes each.
std::string entry(std::string_view name, std::string_view content) {
    return concat("\x80\0\0"s, static_cast<char>(name.size()), name, "\x80\0\0"s,
                  static_cast<char>(content.size()), content);
}

// Folders are listed as well as files, so a comparison with ElementsAre also shows a stray folder.
std::vector<std::string> names_in(const Path& folder) {
    std::vector<std::string> names;
    for (const platform::Entry& found : platform::list_entries(folder)) {
        names.push_back(found.path.name());
    }
    return names;
}

TEST(PackageFile, HoldsLengthsWithTheirTopBitInverted) {
    const test::TemporaryFolder folder;
    // Sizes that need more than one byte: 300 is 01 2C and 290,000 is 04 6C D0.
    platform::write_file(folder / "a", std::string(300, 'x'));
    platform::write_file(folder / "b", std::string(290'000, 'y'));
    xcompress(folder.path());
    // The packed files are gone from the folder, and only the package is left.
    ASSERT_THAT(names_in(folder.path()), ElementsAre("COMPRESS.PCK"));

    const std::string package = platform::read_file(folder / package_file_name);
    // Larger than the whole content of 290,338 bytes, so that one read can take it all; the resize
    // then cuts the string to what was read.
    std::string content(300'000, '\0');
    content.resize(GzipReader(package).read(content));
    EXPECT_TRUE(content == concat("\x80\0\0\1A\x80\0\1\x2C"s, std::string(300, 'x'),
                                  "\x80\0\0\1B\x80\4\x6C\xD0"s, std::string(290'000, 'y'),
                                  "\x80\0\0\10ZZZZ.INF\x80\0\0\4****"s));
}

TEST(PackageFile, UnpacksBehindPaddingAndOnlyPlainNames) {
    const test::TemporaryFolder folder;
    // The stream starts only after 4000 other bytes. Of its six entries just the last becomes a
    // file, which also shows that ZZZZ.INF does not end the unpacking.
    xdecompress(std::string(4000, '#') +
                    gzipped(entry("..\\X", "1") + entry("C:X", "1") + entry("", "1") +
                            entry("A.MSG", "1") + entry("ZZZZ.INF", "****") + entry("b.dbf", "2")),
                folder / "IN");
    // Nothing lies beside IN, so "..\X" did not climb out of the target folder.
    EXPECT_THAT(names_in(folder.path()), ElementsAre("IN"));
    EXPECT_THAT(names_in(folder / "IN"), ElementsAre("B.DBF"));
}

TEST(PackageFile, RefusesWhatIsNotWhole) {
    const std::string sound = gzipped(entry("A", "abc"));
    // In turn: nothing at all, no gzip stream, a stream without its last byte, a length cut off
    // after two bytes, a name length of FF FF FF FF with no name, a content of 5 bytes with only 3
    // there, and a content length of 40 00 00 01 with no content.
    for (const std::string& package :
         {""s, "plain"s, sound.substr(0, sound.size() - 1), gzipped("\x80\0"s),
          gzipped("\x7F\xFF\xFF\xFF"), gzipped("\x80\0\0\1A\x80\0\0\5abc"s),
          gzipped("\x80\0\0\1A\xC0\0\0\1"s)}) {
        EXPECT_EQ(test::error_of([&] { examine_package(package); }), ErrorNumber::bad_input);
    }
}

TEST(PackageFile, IsBareWithoutRecordsAndReturns) {
    const std::string settings = entry("HOSTSET.FPT", "x") + entry("MAXDIR.INF", "001");
    // Bytes 4 to 7 of a DBF header hold the number of records, low byte first. Here they are zero,
    // so the table brings no returns; in the next case they say 1.
    EXPECT_TRUE(is_bare(gzipped(settings + entry("TANRET.DBF", "\3abc\0\0\0\0"s))));
    EXPECT_FALSE(is_bare(gzipped(settings + entry("TANRET.DBF", "\3abc\1\0\0\0"s))));
    // REPLACE.LST counts by being there, even when it is empty.
    EXPECT_FALSE(is_bare(gzipped(settings + entry("REPLACE.LST", ""))));
}

class Distribution : public testing::Test {
protected:
    // Unpacks into a folder of its own and leaves the package where it is, so a test can still
    // read its bytes afterwards.
    std::vector<std::string> files_of_package(int number) {
        const test::TemporaryFolder unpacked;
        xdecompress(platform::read_file(package_folder(folder.path(), number) / package_file_name),
                    unpacked.path());
        return names_in(unpacked.path());
    }

    test::Site site;
    test::TemporaryFolder folder;
    // Must stay below site: members are initialised in the order of their declaration, and this
    // one takes the context of site.
    synchronisation::Run run{site.context, Side::station};
};

TEST_F(Distribution, SplitsLargeTablesAndJoinsThemInOrder) {
    const Structure structure{Field::text("TEXT", 239), Field::memo("NOTIZ")};
    // A limit of 0 or less counts from the size of the table, written whole.
    const struct {
        // An empty list of parts means that the table stays whole. The limit of 0 is exactly the
        // size of the table and does not split it; with -1 the limit is one byte less, and 1159
        // rows become 1158 and 1.
        int rows;
        std::int64_t limit;
        std::vector<RecordNumber> parts;
    } cases[] = {{1159, 0, {}},
                 {1159, -1, {1158, 1}},
                 {1200, 290'000, {1199, 1}},
                 {4000, 290'000, {1999, 1999, 2}}};
    for (const auto& c : cases) {
        std::vector<Record> records(static_cast<std::size_t>(c.rows), Record(structure));
        // Only the last record has contents, so a join that loses it, puts the parts in the wrong
        // order or mixes up the memos is noticed.
        records.back().set_text("TEXT", "last");
        records.back().set_text("NOTIZ", "its memo");
        // For 0 and -1 this value is replaced below, once the size of the table is known.
        auto limit = static_cast<std::uint64_t>(c.limit);
        if (c.limit <= 0) {
            // Measured in another folder, so that the folder under test holds nothing but what
            // TableParts writes.
            const test::TemporaryFolder elsewhere;
            Table::create(elsewhere / "WHOLE.DBF", structure).append_all(records);
            limit = platform::entry_of(elsewhere / "WHOLE.DBF")->size -
                    static_cast<std::uint64_t>(-c.limit);
        }
        {
            // The block ends the life of the writer before its files are opened and joined below.
            TableParts table(site.context, folder / "DATA003.DBF", structure, records.size(),
                             limit);
            for (const Record& record : records) {
                table.add(record);
            }
            table.finish();
        }
        std::vector<RecordNumber> parts;
        for (const Path& part : platform::list_files(folder.path(), "C003_00?.DBF")) {
            parts.push_back(Table::open(part, Access::read_only).record_count());
        }
        EXPECT_EQ(parts, c.parts) << c.rows << " " << c.limit;
        // A table that was split leaves DATA003.DBF behind without records; join_parts fills it
        // again and removes the parts.
        EXPECT_EQ(Table::open(folder / "DATA003.DBF", Access::read_only).record_count(),
                  c.parts.empty() ? c.rows : 0);

        join_parts(site.context, folder.path());
        EXPECT_THAT(names_in(folder.path()), ElementsAre("DATA003.DBF", "DATA003.FPT"));
        const Table joined = Table::open(folder / "DATA003.DBF", Access::read_only);
        EXPECT_EQ(joined.record_count(), c.rows);
        const Record last = joined.read(static_cast<RecordNumber>(c.rows));
        EXPECT_EQ(last.trimmed("TEXT"), "last");
        EXPECT_EQ(last.text("NOTIZ"), "its memo");
    }
}

TEST_F(Distribution, PackageTakes499Files) {
    for (int file = 0; file < 600; ++file) {
        platform::write_file((folder / three_digits(file)).exactly_spelled(), "x");
    }
    ASSERT_TRUE(aufteil_anlagen(run, folder.path()));
    // 499 and 101 make up all 600 files, so none is lost at the change of package.
    EXPECT_EQ(files_of_package(1).size(), 499U);
    EXPECT_EQ(files_of_package(2).size(), 101U);
}

TEST_F(Distribution, LastFileMayPassTheLimitAndTheOldHighestNumberOpensNoPackage) {
    platform::write_file(folder / "A", std::string(290'000, 'x'));
    platform::write_file(folder / "B", std::string(500'000, 'x'));
    // Its name sorts between B and Z, yet it ends up in neither package, and the packages are
    // still numbered from 1.
    platform::write_file(folder / "MAXDIR.INF", "004");
    platform::write_file(folder / "Z", "x");
    ASSERT_TRUE(aufteil_anlagen(run, folder.path()));
    EXPECT_THAT(files_of_package(1), ElementsAre("A", "B"));
    EXPECT_THAT(files_of_package(2), ElementsAre("Z"));
}

TEST_F(Distribution, PackagesHaveTheBytesOfPackingEachAlone) {
    // Files of several chunks and of none, and more packages than are read ahead.
    run.limits.maxmailgroesse = 100'000;
    std::map<std::string, std::string> contents;
    std::uint32_t seed = 7;
    for (int file = 0; file < 60; ++file) {
        // Every seventh file, from the first on, is empty. The others have 66,097 bytes or more,
        // so two of them together pass the limit of 100,000.
        std::string content(file % 7 == 0 ? 0 : 66'000 + 97 * file, '\0');
        for (char& byte : content) {
            // A fixed seed and unsigned wrap-around give the same bytes on every run. Every third
            // file draws on three letters instead of 26 and so compresses better.
            seed = seed * 1'103'515'245 + 12'345;
            byte = static_cast<char>('a' + (seed >> 16) % (file % 3 == 0 ? 3 : 26));
        }
        const std::string name = concat("F", three_digits(file), ".DAT");
        platform::write_file(folder / name, content);
        contents[name] = content;
    }
    ASSERT_TRUE(aufteil_anlagen(run, folder.path()));
    EXPECT_EQ(platform::list_files(folder.path()).size(), 0U);

    std::vector<std::string> packed;
    int number = 1;
    // Packages are numbered without a gap, so the first missing folder ends the loop, with number
    // one past the last package.
    for (; platform::folder_exists(package_folder(folder.path(), number)); ++number) {
        const test::TemporaryFolder alone;
        for (const std::string& name : files_of_package(number)) {
            // Packs the original contents anew, not the unpacked ones, so that equal bytes also
            // prove the contents right.
            platform::write_file(alone / name, contents.at(name));
            packed.push_back(name);
        }
        xcompress(alone.path());
        // Compared inside EXPECT_TRUE, so a failure prints the number of the package and not its
        // bytes.
        EXPECT_TRUE(
            platform::read_file(package_folder(folder.path(), number) / package_file_name) ==
            platform::read_file(alone / package_file_name))
            << number;
    }
    EXPECT_GT(number - 1, 24);
    // In the order of their names, from the first package to the last.
    EXPECT_TRUE(std::ranges::equal(packed, std::views::keys(contents)));
}

TEST(PackageMaker, AFileThatCannotBeReadStopsItAndWhatWasPackedStays) {
    const test::TemporaryFolder folder;
    std::vector<std::vector<Path>> packages;
    for (int package = 1; package <= 6; ++package) {
        const Path file = folder / concat("F", three_digits(package));
        // The fourth file is listed like the others but never written.
        if (package != 4) {
            platform::write_file(file, std::string(100'000, static_cast<char>('a' + package)));
        }
        packages.push_back({file});
    }
    PackageMaker maker(packages);
    for (int package = 1; package <= 3; ++package) {
        const Path target = folder / concat("MAIL", three_digits(package));
        platform::make_folders(target);
        maker.pack_next(target);
        // A source file is removed as soon as its package is made.
        EXPECT_FALSE(platform::file_exists(packages[package - 1].front()));
    }
    const Path fourth = folder / "MAIL004";
    platform::make_folders(fourth);
    EXPECT_EQ(test::error_of([&] { maker.pack_next(fourth); }), ErrorNumber::file_missing);
    // The failure leaves no half-written package behind, and the file of the fifth package, which
    // was not yet asked for, is still in its place.
    EXPECT_FALSE(platform::file_exists(fourth / package_file_name));
    EXPECT_TRUE(platform::file_exists(packages[4].front()));
    const test::TemporaryFolder unpacked;
    xdecompress(platform::read_file(folder / "MAIL003" / package_file_name), unpacked.path());
    // The third file was filled with 'a' + 3, which is 'd'.
    EXPECT_EQ(platform::read_file(unpacked / "F003"), std::string(100'000, 'd'));
}

TEST(PackageMail, OnlyAProperReplyIsAnAcknowledgement) {
    const struct {
        const char *subject, *text;
        // Empty when the mail is no acknowledgement. A reply without a SYNCSTAMP line still is
        // one, and its stamp keeps the default value, but a malformed stamp such as "1x" makes the
        // whole reply void.
        std::optional<Acknowledgement> meaning;
    } cases[] = {
        {"SYNCDATA *003 - *005", "OK\r\nSYNCSTAMP 17\r\n", Acknowledgement{3, 17}},
        {"SYNCDATA #003 - #005", "OK", Acknowledgement{3}},
        {"SYNCDATA #003 - #005", "C:\\OUTLOOK\\MAIL003\\COMPRESS.PCK", {}},
        {"SYNCDATA *003 - *005", "OK\r\nSYNCSTAMP 1x", {}},
        {"SYNCDATA *..\\ - *005", "OK", {}},
        {"SYNCDATA *0031 - *005", "OK", {}},
        {"Re: SYNCDATA *003 - *005", "OK", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(as_acknowledgement_of_station({"a@example.org", c.subject, c.text}), c.meaning)
            << c.subject << c.text;
    }
}

TEST(Stamps, RiseAndBarOlderSettingsWhateverTheClock) {
    test::Site site;
    Stamps stamps;
    const Stamp now = stamps.issue(site.context);
    // The second stamp is one higher although the clock of the site was not moved on.
    EXPECT_EQ(stamps.issue(site.context), now + 1);
    // Settings taken just before now, a little over a day ahead and 400 days ahead. Stamp{400}
    // makes the product a Stamp, as 34,560,000,000 does not fit into an int of 32 bits.
    for (const Stamp taken : {now - 1, now + 86'400'001, now + Stamp{400} * 86'400'000}) {
        stamps.settings = taken;
        // The bar includes the stamp of the settings taken and everything below it; the next
        // higher stamp is free.
        EXPECT_TRUE(stamps.bars_settings(taken)) << taken;
        EXPECT_TRUE(stamps.bars_settings(taken - 86'400'000)) << taken;
        EXPECT_FALSE(stamps.bars_settings(taken + 1)) << taken;
    }
}

TEST(Stamps, OnlyACurrentOrNewerTransferOffersSettings) {
    Stamps stamps;
    stamps.begin_arriving(100);
    stamps.finish(100);
    // 200 has begun and is not finished, so it is the current transfer. 100 is older although it
    // was completed, and 150 is older although it was never seen. A transfer without a stamp is
    // not held back.
    stamps.begin_arriving(200);
    EXPECT_FALSE(stamps.offers_settings(100));
    EXPECT_FALSE(stamps.offers_settings(150));
    EXPECT_TRUE(stamps.offers_settings(200));
    EXPECT_TRUE(stamps.offers_settings(300));
    EXPECT_TRUE(stamps.offers_settings(no_stamp));
}

TEST(Stamps, TransferBelowTheSettingsTakenStartsTheSendingsAnew) {
    // Settings from a head office whose clock was a year ahead, and which has lost its stamps.
    Stamps stamps;
    const Stamp far_ahead = 1'750'000'000'000;
    stamps.begin_arriving(far_ahead);
    stamps.settings = far_ahead + 5;
    // Above the settings taken, so these stay as they are.
    stamps.begin_arriving(far_ahead + 10);
    EXPECT_EQ(stamps.settings, far_ahead + 5);
    // Below the settings taken, so the old bar falls. The new one lies at this very stamp:
    // settings with the same stamp are barred, those one higher are not. With the old bar, both
    // would be refused.
    stamps.begin_arriving(1'710'000'000'000);
    EXPECT_FALSE(stamps.bars_settings(1'710'000'000'001));
    EXPECT_TRUE(stamps.bars_settings(1'710'000'000'000));
}

TEST(Checksum, IsTheCrcOfTheContentWithoutBlanksAndCase) {
    // The blank is dropped first, so this is the well-known CRC-32 check value of "123456789",
    // written in decimal.
    EXPECT_EQ(pruefsumme("1234 56789"), "3421780262");
    Record record(Structure{Field::text("NAME", 9), Field::date("TAG"), Field::number("WERT", 9, 3),
                            Field::logical("JA"), Field::number("PREIS", 9, 2),
                            Field::text("SYNCHROKEY", 5)});
    record.set_text("NAME", " Mü l"_1252);
    record.set_number("WERT", -12.499);
    record.set_number("PREIS", 1234.5);
    record.set_text("SYNCHROKEY", "x");
    // The blanks in the name go, the empty date leaves its two dots, -12.499 is rounded to two
    // decimals and the unset logical field gives F. SYNCHROKEY holds "x" but does not count.
    EXPECT_EQ(pruefsumme(RecordText::of_content(record.structure()).of(record)),
              pruefsumme("MÜL..-12,50F1234,50"_1252));
}

TEST(Checksum, OfARecordIsThatOfItsText) {
    // Text fields of widths around a word of eight bytes, with blanks at its edges.
    const Structure structure{Field::text("A", 1),  Field::text("B", 7),  Field::text("C", 8),
                              Field::text("D", 9),  Field::memo("NOTIZ"), Field::text("E", 16),
                              Field::date("TAG"),   Field::text("F", 17), Field::number("N", 12, 2),
                              Field::text("G", 40), Field::logical("JA")};
    // Goes side by side with the values of each case, by index. G has a value of its own, and the
    // fields that are not text are set only with with_others.
    const std::array<std::string_view, 7> texts{"A", "B", "C", "D", "NOTIZ", "E", "F"};
    const struct {
        std::array<std::string_view, 7> values;
        std::string_view g;
        bool with_others;
    } cases[] = {
        {{"", "", "", "", "", "", ""}, "", false},
        {{"x", "a b c d", "abcdefgh", "        z", " lang und breit ", "        äöü ßé "_1252, "0"},
         "                                   ende",
         true},
        {{" ", "       ", "       y", "y        ", "\t  \r\n", "ab      cd      ",
          "Straße 12  "_1252},
         "Müller & Söhne GmbH, Hauptstraße 1"_1252,
         true},
    };
    const RecordText rendering = RecordText::of_content(structure);
    for (const auto& c : cases) {
        Record record(structure);
        for (std::size_t field = 0; field < texts.size(); ++field) {
            record.set_text(texts[field], c.values[field]);
        }
        record.set_text("G", c.g);
        if (c.with_others) {
            record.set_number("N", -1234.5);
            record.set_date("TAG", Date(2024, 2, 29));
            record.set_logical("JA", true);
        }
        // The checksum taken straight from the record must equal the one taken from its rendered
        // text; the text itself is printed on failure.
        EXPECT_EQ(rendering.checksum(record), pruefsumme(rendering.of(record)))
            << rendering.of(record);
    }
}

TEST(Checksum, TakesEveryNumberWithTwoDecimals) {
    for (const int decimals : {0, 1, 2, 3, 4}) {
        // 19 characters are just enough for the largest case: 1e13 has 14 digits, and the point
        // and four decimals take five more.
        Record record(Structure{Field::number("WERT", 19, decimals)});
        const RecordText rendering = RecordText::of_content(record.structure());
        // A number that was never set counts as zero, however many decimals the field has.
        EXPECT_EQ(rendering.of(record), "0,00");
        for (const double value : {0.0, 7.0, 0.5, 10.25, 1.005, 9.9951, 3.0001, -4.2, 1e13}) {
            record.set_number("WERT", value);
            // The expected text comes from the stored number, not from value, because the field
            // rounds first: 10.25 in a field without decimals is read back as 10 and gives
            // "10,00".
            EXPECT_EQ(rendering.of(record), decimal_text(record.number("WERT"), 2))
                << record.raw("WERT");
        }
    }
}

}  // namespace
}  // namespace zodovez::synchronisation
