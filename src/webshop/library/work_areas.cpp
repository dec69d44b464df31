#include "webshop/library/work_areas.h"

#include "base/text.h"
#include "common/messages.h"

namespace zodovez::webshop {

bool WorkAreas::kann_deleted_werden() const {
    const auto area = open.find(selected);
    if (area == open.end()) {
        return false;
    }
    const auto& [table, place] = area->second;
    return place.record >= 1 && place.record <= table.record_count() &&
           !table.read(place.record).deleted();
}

void WorkAreas::data_modus1() {
    last_ = {selected};
    if (const auto area = open.find(selected); area != open.end()) {
        last_.places[selected] = area->second.place;
    }
}

void WorkAreas::data_modus2() { return_to(last_); }

void WorkAreas::dbstatus_save(std::string_view tag) {
    Bookmark bookmark{open.contains(selected) ? selected : 1};
    for (const auto& [number, area] : open) {
        bookmark.places[number] = area.place;
    }
    tagged_[upper(trim(tag))] = std::move(bookmark);
}

void WorkAreas::dbstatus_restore(Context& context, std::string_view tag) {
    if (const auto saved = tagged_.find(upper(trim(tag))); saved != tagged_.end()) {
        return_to(saved->second);
    } else {
        warnung(context, viewtext(context, 2310, {concat("_dbs", trim(tag))}));
    }
}

void WorkAreas::return_to(const Bookmark& bookmark) {
    selected = bookmark.selected;
    for (auto& [number, area] : open) {
        if (const auto saved = bookmark.places.find(number); saved != bookmark.places.end()) {
            area.place.order = saved->second.order;
            if (saved->second.record <= area.table.record_count()) {
                area.place.record = saved->second.record;
            }
        }
    }
}

}  // namespace zodovez::webshop
