#include "language/segments.h"

#include <algorithm>

#include "language/language_table.h"

namespace zodovez::language {
namespace {

constexpr Language german{{"GERMAN"}, german_texts};
constexpr Language english{{"ENGLISCH", "ENGLISH"}, english_texts};
constexpr Language dutch{{"NETHERLANDS"}, dutch_texts};
constexpr Language polish{{"POLNISCH"}, polish_texts};

constexpr Segment all_segments[] = {
    {"load_sprache01", english, 1000, 2000, Guard::whole_name},
    {"load_sprache02", english, 2001, 3000, Guard::whole_name},
    {"load_sprache03", english, 3001, 4000},
    {"load_sprache04", english, 4001, 4334},

    {"load_sprache05", dutch, 1000, 2000},
    {"load_sprache06", dutch, 2001, 3000},
    {"load_sprache07", dutch, 3001, 4000},
    {"load_sprache08", dutch, 4001, 4500},
    {"load_sprache20", dutch, 4501, 4674},

    {"load_sprache09", german, 1000, 2000, Guard::whole_name},
    {"load_sprache10", german, 2001, 3000, Guard::whole_name},
    {"load_sprache11", german, 3001, 4000, Guard::whole_name},
    {"load_sprache12", german, 4001, 4500, Guard::whole_name},
    {"load_sprache13", german, 4501, 4674, Guard::whole_name},

    {"load_sprache14", polish, 1000, 2000},
    {"load_sprache15", polish, 2001, 3000},
    {"load_sprache16", polish, 3001, 4000},
    {"load_sprache17", polish, 4001, 4627},
};

}  // namespace

void Segment::load(LanguageTable& table, std::string_view language_name) const {
    const auto passes = [&](std::string_view word) {
        return !word.empty() && (guard == Guard::whole_name ? language_name == word
                                                            : language_name.starts_with(word));
    };
    if (std::ranges::none_of(language.names, passes)) {
        return;
    }
    for (const auto& [number, text] : language.texts()) {
        if (number >= first && number <= last) {
            table.sa(number, text);
        }
    }
}

std::span<const Segment> segments() { return all_segments; }

}  // namespace zodovez::language
