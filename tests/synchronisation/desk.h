#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "platform/file_system.h"
#include "support/site.h"
#include "synchronisation/stations/station_editor.h"
#include "synchronisation/stations/station_table.h"

namespace zodovez::synchronisation {

/// A head office whose empty station table is open for editing.
class Desk : public testing::Test {
protected:
    Desk() {
        create_host_db(site.context);
        reopen();
    }

    void reopen() {
        stations.reset();
        stations.emplace(StationEditor::open(site.context).value());
    }

    /// Gives the new row as it is stored.
    Record add_station(std::string_view name, std::string_view address) {
        Record row = stations->blank_row();
        row.set_logical("AKTIV", true);
        row.set_text("BEZEICH", name);
        row.set_text("EMAILADR", address);
        row.set_text("EINMALID", concat("4711", name));
        EXPECT_TRUE(stations->save(std::nullopt, row));
        return stations->rows().back();
    }

    test::Site site;
    std::optional<StationEditor> stations;
};

}  // namespace zodovez::synchronisation
