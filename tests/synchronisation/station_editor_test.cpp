/*
 * Checks that a station's folders in three areas of the site follow its address, also when storing
 * the row fails, a move was cut off halfway or a run holds the folders, and that the station
 * editor refuses tables it cannot use and extends an older one. The tests change the row through
 * `stations` or call `move_station_folders` directly, then compare the list of files with the
 * expected one. Tests that touch the table file themselves reset `stations` first, because an open
 * editor keeps the table from being opened again.
 */
#include <gmock/gmock.h>

#include "support/expect_error.h"
#include "synchronisation/desk.h"
#include "synchronisation/run.h"
#include "synchronisation/stations/folder_move.h"

namespace zodovez::synchronisation {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class StationEditing : public Desk {
protected:
    // `files` lists the areas in this order and `own_files_in` spells out the same order. The two
    // vectors are compared element by element, so both must change together.
    static constexpr const char* areas[] = {"SYNCHOST", "SYNCMAST", "SYNCSET"};

    // The files are empty; their names alone tell which folder they came from. OWN has to travel
    // with the station, while a different name marks content that must not survive a move.
    void make_folders_of(std::string_view name, std::string_view file = "OWN") {
        for (const char* area : areas) {
            platform::make_folders(site / area / name);
            platform::write_file(site / area / name / file, "");
        }
    }

    /// Every file in a station's folder, as "area folder file".
    std::vector<std::string> files() const {
        std::vector<std::string> found;
        for (const char* area : areas) {
            for (const Path& folder : platform::list_folders(site / area)) {
                for (const Path& file : platform::list_files(folder)) {
                    found.push_back(concat(area, " ", folder.name(), " ", file.name()));
                }
            }
        }
        return found;
    }

    static std::vector<std::string> own_files_in(std::string_view name) {
        return {concat("SYNCHOST ", name, " OWN"), concat("SYNCMAST ", name, " OWN"),
                concat("SYNCSET ", name, " OWN")};
    }

    // Edits the first row, so it suits tests with a single station. The folders are moved in the
    // course of `save`; false means that it returned no value.
    bool change_address(std::string_view address) {
        Record row = stations->rows().front();
        row.set_text("EMAILADR", address);
        return stations->save(row.position(), row).has_value();
    }
};

TEST_F(StationEditing, FoldersFollowEveryChangeOfAddress) {
    add_station("Nord", "nord@a.de");
    make_folders_of("NORD_A_DE");
    // The target of the first move already exists. LEFTOVER is missing from the expected files, so
    // the move has to replace the old folder instead of merging into it.
    make_folders_of("OLD_B_DE", "LEFTOVER");
    // The second address differs from the first but gives the same folder name, since dots and @
    // both become underscores: the files must survive a move onto themselves. An empty address
    // falls back to a name that is not made from it.
    const struct {
        std::string_view address, folder;
    } steps[] = {{"old@b.de", "OLD_B_DE"},
                 {"OLD.B@DE", "OLD_B_DE"},
                 {"", "4711NORD"},
                 {"new@c.de", "NEW_C_DE"}};
    for (const auto& step : steps) {
        EXPECT_TRUE(change_address(step.address));
        EXPECT_EQ(files(), own_files_in(step.folder)) << step.address;
    }
    EXPECT_FALSE(platform::file_exists(site / "SYNCMOVE.INF"));
}

TEST_F(StationEditing, FoldersMoveBackWhenTheRowCannotBeStored) {
    add_station("Nord", "nord@a.de");
    make_folders_of("NORD_A_DE");
    stations.reset();
    const Table table = Table::open(station_table_path(site.context), Access::exclusive);

    // Takes the place of storing the row. Its error must reach the caller unchanged, with the
    // files back under the old name.
    const auto full_disk = [] { throw Error(ErrorNumber::disk_full, "voll"); };
    EXPECT_EQ(test::error_of([&] {
                  move_station_folders(site.context, table, "NORD_A_DE", "NEW_C_DE", full_disk);
              }),
              ErrorNumber::disk_full);
    EXPECT_EQ(files(), own_files_in("NORD_A_DE"));
}

TEST_F(StationEditing, InterruptedMoveIsSettledAsTheTableSays) {
    add_station("Nord", "nord@a.de");
    make_folders_of("NORD_A_DE");
    platform::write_file(site / "SYNCMOVE.INF", "NORD_A_DE\r\nNEW_C_DE");
    platform::rename(site / "SYNCSET\\NORD_A_DE", site / "SYNCSET\\NEW_C_DE");
    reopen();
    EXPECT_EQ(files(), own_files_in("NORD_A_DE"));

    change_address("new@c.de");
    // The same note again, but now the row already holds the new address. The table decides the
    // direction, not the note, so the folders stay at NEW_C_DE and the note goes.
    platform::write_file(site / "SYNCMOVE.INF", "NORD_A_DE\r\nNEW_C_DE");
    reopen();
    EXPECT_EQ(files(), own_files_in("NEW_C_DE"));
    EXPECT_FALSE(platform::file_exists(site / "SYNCMOVE.INF"));
}

TEST_F(StationEditing, AddressStaysWhileARunUsesTheFolders) {
    add_station("Nord", "nord@a.de");
    make_folders_of("NORD_A_DE");
    run_alone(site.context, [&] {
        // Tried from inside the run, while it still has the site to itself. The save must fail
        // with exactly one warning and leave both row and folders alone.
        EXPECT_FALSE(change_address("new@c.de"));
        return RunEnd::program_ends;
    });
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("Synchronisation")));
    EXPECT_EQ(files(), own_files_in("NORD_A_DE"));
    EXPECT_EQ(stations->rows().front().trimmed("EMAILADR"), "nord@a.de");
}

TEST_F(StationEditing, TableThatIsInUseDamagedReadOnlyOrMissingIsNotOpened) {
    // `stations` still has the table open here, which accounts for the first of the four warnings
    // expected below, one for each attempt in turn.
    EXPECT_FALSE(StationEditor::open(site.context));
    stations.reset();
    platform::write_file(station_table_path(site.context), "no table");
    EXPECT_FALSE(StationEditor::open(site.context));
    // The content is still damaged, yet the third warning must be about the write protection: that
    // is reported ahead of the damage.
    platform::set_read_only(station_table_path(site.context), true);
    EXPECT_FALSE(StationEditor::open(site.context));
    platform::set_read_only(station_table_path(site.context), false);
    platform::remove_file(station_table_path(site.context));
    EXPECT_FALSE(StationEditor::open(site.context));

    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("von einem anderen Programm benutzt"),
                                              HasSubstr("kann nicht ge"), HasSubstr("schreibgesch"),
                                              HasSubstr("Erster Schritt")));
    // A refused opening must not leave a new, empty table behind.
    EXPECT_FALSE(platform::file_exists(station_table_path(site.context)));
}

TEST_F(StationEditing, OlderTableGetsTheCurrentFields) {
    stations.reset();
    {
        // The inner block closes this one-field table before `reopen` needs it. Afterwards the old
        // value must still be there, and a field that was added must read as unset.
        Table old = Table::create(station_table_path(site.context), {Field::text("BEZEICH", 30)});
        Record row = old.blank_record();
        row.set_text("BEZEICH", "Nord");
        old.append(row);
    }
    reopen();
    const Record row = stations->rows().at(0);
    EXPECT_EQ(row.trimmed("BEZEICH"), "Nord");
    EXPECT_FALSE(row.logical("RD300_GEB"));
}

}  // namespace
}  // namespace zodovez::synchronisation
