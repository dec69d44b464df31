#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/context.h"
#include "table/table.h"

namespace zodovez::webshop {

/// Open tables by number, each with a place in it, and bookmarks to come back to those places.
class WorkAreas {
public:
    struct Place {
        RecordNumber record = 1;
        std::string order{};  ///< the name of a tag; empty for the stored order
    };
    struct Area {
        Table table;
        Place place{};
    };

    std::map<int, Area> open;
    int selected = 1;

    /// Whether the selected area stands on a record that is not deleted.
    bool kann_deleted_werden() const;

    /// Remember the selected area with its place, and come back to them.
    void data_modus1();
    void data_modus2();

    /// Remembers the places of all areas under the tag.
    void dbstatus_save(std::string_view tag);

    /// Comes back to them as far as their tables are still open. Warns of a tag never saved.
    void dbstatus_restore(Context& context, std::string_view tag);

private:
    struct Bookmark {
        int selected = 1;
        std::map<int, Place> places{};
    };

    void return_to(const Bookmark& bookmark);

    Bookmark last_;
    std::map<std::string, Bookmark> tagged_;
};

}  // namespace zodovez::webshop
