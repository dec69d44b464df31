/*
 * Plans once how the fields of one structure go over to another, then copies records by that plan.
 * The constructor pairs fields by position when both layouts agree and by name otherwise, and
 * passes the pairs that go together to `add`. That method joins fields stored alike into runs of
 * bytes and leaves the others as conversions. `copy` moves the runs first and then converts field
 * by field.
 */
#include <algorithm>

#include "base/text.h"
#include "table/record.h"

namespace zodovez {
namespace {

bool holds_date(const Field& field) {
    return field.type == FieldType::date || field.type == FieldType::date_time;
}

bool go_together(const Field& a, const Field& b) {
    return a.type == b.type || (a.holds_text() && b.holds_text()) ||
           (a.holds_number() && b.holds_number()) || (holds_date(a) && holds_date(b));
}

// A memo field holds a pointer, and a null or short bit belongs to the value but lies outside the
// field's bytes, so copying those bytes alone would not carry the value over.
bool stands_alone(const Field& field) {
    return !field.is_memo() && field.null_bit == 0 && field.short_bit == 0;
}

bool stored_alike(const Field& a, const Field& b) {
    return a.type == b.type && a.width == b.width && a.decimals == b.decimals && stands_alone(a) &&
           stands_alone(b);
}

}  // namespace

FieldMap::FieldMap(const Structure& from, const Structure& to,
                   const std::vector<std::string_view>& except)
    : from_(from), to_(to), except_(except.begin(), except.end()) {
    const bool same_layout = from_.same_layout(to_);
    for (const Field& target : to_.fields()) {
        const Field* source = same_layout ? &from_.fields()[target.index] : from_.find(target.name);
        const bool excepted = std::ranges::any_of(
            except, [&](std::string_view name) { return equal_ignoring_case(name, target.name); });
        if (source != nullptr && !excepted && !target.counts_itself &&
            go_together(*source, target)) {
            add(*source, target);
        }
    }
}

void FieldMap::add(const Field& from, const Field& to) {
    if (!stored_alike(from, to)) {
        conversions_.push_back({&from, &to});
    } else if (!runs_.empty() && runs_.back().from + runs_.back().length == from.offset &&
               runs_.back().to + runs_.back().length == to.offset) {
        // Fields at 1 (width 10) and 11 (width 5) on both sides become one run of 15 bytes. Were
        // the second at 12 in the target, a new run would start.
        runs_.back().length += to.width;
    } else {
        runs_.push_back({from.offset, to.offset, static_cast<std::size_t>(to.width)});
    }
}

void FieldMap::copy(const Record& from, Record& to) const {
    if (!from.structure().same_layout(from_) || !to.structure().same_layout(to_)) {
        // The offsets and field pointers fit only the planned layouts, so records of another
        // layout get a map of their own, with the same exceptions.
        FieldMap(from.structure(), to.structure(), {except_.begin(), except_.end()}).copy(from, to);
        return;
    }
    for (const Run& run : runs_) {
        to.bytes_.replace(run.to, run.length, from.bytes_, run.from, run.length);
    }
    for (const Conversion& conversion : conversions_) {
        convert(conversion, from, to);
    }
}

void FieldMap::convert(const Conversion& fields, const Record& from, Record& to) {
    const Field& source = *fields.from;
    const Field& target = *fields.to;
    if (source.is_memo() && target.is_memo()) {
        to.set_memo(target, from.memo(source));
    } else if (source.type == FieldType::character && target.is_memo()) {
        to.set_text(target, trim_right(from.content(source)));
    } else {
        to.set_value(target, from.value(source));
    }
    to.set_bit(target.null_bit, from.bit(source.null_bit));
}

}  // namespace zodovez
