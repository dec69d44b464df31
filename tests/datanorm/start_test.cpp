/*
 * Checks how an import starts and what outlives it. The first tests spoil or occupy files in the
 * office folder and expect one fitting message and no import. The last one changes a supplier's
 * settings, starts again and then compares the stored record field by field. As a running import
 * keeps its tables in use, the tests let go of it before they touch those files.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/import_site.h"

namespace zodovez::datanorm {
namespace {

using test::ImportSite;
using testing::ElementsAre;
using testing::HasSubstr;

TEST(Start, WhatIsMissingOrInTheWayGivesItsMessageAndNoImport) {
    // The file has to go before a folder can take its name. The folder inside keeps it from being
    // empty, so it cannot be removed like an empty one either.
    const auto block_with_folder = [](const Path& file) {
        platform::remove_file(file);
        platform::make_folders(file / "X");
    };
    const struct {
        std::function<void(ImportSite&)> spoil;
        std::string_view message;
    } cases[] = {
        {[](ImportSite& site) {
             platform::remove_tree(site / "IMPORT");
             platform::write_file(site / "IMPORT", "");
         },
         "Das Verzeichnis 'IMPORT' konnte nicht angelegt werden!"},
        {[&](ImportSite& site) { block_with_folder(site / "IMPORT\\DATAW.DBF"); },
         "Die Datei 'IMPORT\\DATAW.DBF' konnte nicht angelegt werden!"},
        {[&](ImportSite& site) { block_with_folder(site / "IMPORT\\DATAR.NDX"); },
         "Die Datei 'IMPORT\\DATAR.DBF' konnte nicht geladen werden!"},
        {[](ImportSite& site) { platform::remove_file(site / "DATEN\\DATA004.DBF"); },
         "Die Datei 'DATEN\\DATA004.DBF' konnte nicht gefunden werden."},
        {[](ImportSite& site) { platform::write_file(site / "DATEN\\DATA004.DBF", "kaputt"); },
         "Die Datei 'DATEN\\DATA004.DBF' konnte nicht geladen werden."},
        {[](ImportSite& site) { platform::write_file(site / "DATEN\\LFTSET.DBF", "kaputt"); },
         "Die Datei 'DATEN\\LFTSET.DBF' konnte nicht geladen werden!"},
    };
    for (const auto& c : cases) {
        ImportSite site;
        // The site comes with a running import, whose open tables would hinder the spoiling.
        site.import.reset();
        c.spoil(site);
        EXPECT_FALSE(site.restart()) << c.message;
        EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr(c.message)));
    }
}

TEST(Start, SecondCopyOrSettingsInUseEndWithAMessage) {
    ImportSite site;
    ASSERT_TRUE(site.import->read_product_groups(site.file_of({"S;HEI;;Heizung;"})));
    // The second start fails on DATAW.DBF, which the first import holds. It must not have emptied
    // the table by then, so the group read above is still there.
    EXPECT_FALSE(Import::dn5(site.context, site.dialogs));
    EXPECT_EQ(site.import->dataw().record_count(), 1U);

    site.import.reset();
    // Even shared access by another is too much for the start, which then names LFTSET.DBF. The
    // warning of the first attempt is still in the list, hence two.
    const Table held = Table::open(site / "DATEN\\LFTSET.DBF", Access::shared);
    EXPECT_FALSE(site.restart());
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("DATAW.DBF' wird bereits verwendet"),
                                              HasSubstr("LFTSET.DBF' wird bereits verwendet")));
}

TEST(Suppliers, ComeByNameAndKeepTheirOwnSettingsBetweenRuns) {
    ImportSite site;
    const auto suppliers = site.import->suppliers();
    EXPECT_EQ(suppliers.size(), 5U);
    EXPECT_TRUE(std::ranges::is_sorted(suppliers, {},
                                       [](const Supplier& one) { return upper(one.firma); }));

    site.import->change_settings([](SupplierSettings& settings) {
        // Index 7 is the eighth price, found again below in the fields BF8 and BW8.
        settings.blocks[net_block].rules[7] = {"Nettopreis", std::string(division), 0.8, "Divisor"};
        settings.praefix = "XY";
        settings.ausimport = Treatment::overwrite;
    });
    const SupplierSettings changed = site.import->settings();
    // Another supplier still has the defaults, so the change went to 70001 alone. The restart
    // chooses 70001 again and must find it as stored.
    ASSERT_TRUE(site.import->choose_supplier("70002"));
    EXPECT_EQ(site.import->settings(), neu_setup());
    ASSERT_TRUE(site.restart());
    EXPECT_EQ(site.import->settings(), changed);
    // The beginning of a number is not enough to choose a supplier.
    EXPECT_FALSE(site.import->choose_supplier("7000"));

    site.import.reset();
    const Table lftset = Table::open(site / "DATEN\\LFTSET.DBF", Access::read_only);
    // A record with an empty supplier number comes first, then those of 70001 and 70002.
    ASSERT_EQ(lftset.record_count(), 3U);
    EXPECT_EQ(lftset.read(1).trimmed("LIEFERNR"), "");
    const Record stored = lftset.read(2);
    const auto fields = lftset.structure().fields();
    ASSERT_EQ(fields.size(), 116U);
    const struct {
        // Counted from 1 over the whole structure, so a field that is moved, added or left out
        // before it shows up here.
        std::size_t number;
        std::string_view name, content;
    } cases[] = {
        {3, "AF3", "Prozent"},  {13, "AR5", "- <Subtraktion>"}, {18, "AS2", "Nettopreis"},
        {32, "AW8", "20.00"},   {34, "ABI2", "75.00"},          {42, "BF8", "Divisor"},
        {66, "BW8", "0.80"},    {96, "CW4", "25.00"},           {103, "LIEFERNR", "70001"},
        {110, "PRAEFIX", "XY"}, {111, "MWST", "16.00"},         {116, "AUSIMPORT", "3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fields[c.number - 1].name, c.name);
        // The raw content shows the stored form: numbers with a point and two decimals, and the
        // treatment as a digit.
        EXPECT_EQ(trim(stored.raw(c.name)), c.content) << c.name;
    }
}

}  // namespace
}  // namespace zodovez::datanorm
