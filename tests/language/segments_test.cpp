#include "language/segments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "language/language_table.h"
#include "support/site.h"

namespace zodovez::language {
namespace {

using Names = std::vector<std::string_view>;

/// The numbers whose default text the segment replaces when it is called with that name.
std::vector<int> stored_by(const Segment& segment, std::string_view name, Context& context) {
    LanguageTable table;
    table.load_sprache(context, "no language");
    segment.load(table, name);

    std::vector<int> numbers;
    for (int number = 1000; number <= 6096; ++number) {
        if (!table.text(context, number).ends_with("] Not found")) {
            numbers.push_back(number);
        }
    }
    return numbers;
}

TEST(SegmentLoaders, StoreTheirRunForTheNamesThatPassTheirGuardAndNothingForOthers) {
    const Names german = {"GERMAN"};
    const Names english = {"ENGLISCH", "ENGLISH"};
    const Names english_or_longer = {"ENGLISCH", "ENGLISH", "ENGLISH ", "ENGLISCHE"};
    const Names dutch = {"NETHERLANDS", "NETHERLANDS ", "NETHERLANDSX"};
    const Names polish = {"POLNISCH", "POLNISCH ", "POLNISCHE"};
    const Names strangers = {"",        "GERMANY",  "GERMAN ",    "german",      "ENGL",
                             "english", " ENGLISH", "NETHERLAND", "Netherlands", " NETHERLANDS",
                             "POLNISC", "Polnisch", " POLNISCH"};
    const struct {
        std::string_view loader;
        int first, last;
        Names passing;
    } cases[] = {
        {"load_sprache01", 1000, 2000, english},
        {"load_sprache02", 2001, 3000, english},
        {"load_sprache03", 3001, 4000, english_or_longer},
        {"load_sprache04", 4001, 4334, english_or_longer},
        {"load_sprache05", 1000, 2000, dutch},
        {"load_sprache06", 2001, 3000, dutch},
        {"load_sprache07", 3001, 4000, dutch},
        {"load_sprache08", 4001, 4500, dutch},
        {"load_sprache20", 4501, 4674, dutch},
        {"load_sprache09", 1000, 2000, german},
        {"load_sprache10", 2001, 3000, german},
        {"load_sprache11", 3001, 4000, german},
        {"load_sprache12", 4001, 4500, german},
        {"load_sprache13", 4501, 4674, german},
        {"load_sprache14", 1000, 2000, polish},
        {"load_sprache15", 2001, 3000, polish},
        {"load_sprache16", 3001, 4000, polish},
        {"load_sprache17", 4001, 4627, polish},
    };
    test::Site site;
    for (const auto& c : cases) {
        const auto segment = std::ranges::find(segments(), c.loader, &Segment::name);
        ASSERT_NE(segment, segments().end()) << c.loader;
        std::vector<int> run;
        for (int number = c.first; number <= c.last; ++number) {
            run.push_back(number);
        }

        for (const Names& names : {german, english_or_longer, dutch, polish, strangers}) {
            for (const std::string_view name : names) {
                const bool passes = std::ranges::count(c.passing, name) > 0;
                EXPECT_EQ(stored_by(*segment, name, site.context),
                          passes ? run : std::vector<int>())
                    << c.loader << " with '" << name << "'";
            }
        }
    }
}

}  // namespace
}  // namespace zodovez::language
