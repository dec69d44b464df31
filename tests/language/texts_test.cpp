#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/text.h"
#include "language/language_table.h"
#include "support/site.h"

namespace zodovez::language {
namespace {

using testing::HasSubstr;
using Numbers = std::set<int>;

/// A language, and the numbers at which its texts are known to depart from the German ones.
struct Edition {
    std::string_view name;
    int last;
    std::string_view closing_phrase;  ///< up to where its punctuation varies
    Numbers other_placeholders{};
    Numbers other_closing{};
    Numbers other_question{};
    Numbers no_hot_key{};
    Numbers other_leading_blank{};
    Numbers other_trailing_blank{};

    friend std::ostream& operator<<(std::ostream& out, const Edition& edition) {
        return out << edition.name;
    }
};

const Edition german{.name = "GERMAN", .last = 4674, .closing_phrase = "Weiter mit 'OK'"};

const Edition english{
    .name = "ENGLISH",
    .last = 4334,
    .closing_phrase = "Click 'OK' to continue",
    .other_placeholders = {1098, 1099},
    .other_leading_blank = {2223, 4021, 4307},
    .other_trailing_blank = {2223, 3580, 3835, 3839, 3842},
};

const Edition dutch{
    .name = "NETHERLANDS",
    .last = 4674,
    .closing_phrase = "Verder met 'OK'",
    .no_hot_key = {4541},
    .other_leading_blank = {1370, 1919},
    .other_trailing_blank = {3305, 3594, 3835, 3839, 3842, 4066, 4089, 4445},
};

const Edition polish{
    .name = "POLNISCH",
    .last = 4627,
    .closing_phrase = "Dalej przyciskiem",
    .other_closing = {2689, 4084, 4107, 4305},
    .other_question = {2160},
    .no_hot_key = {1713, 1721, 1722, 1742, 1748, 1750, 1752, 1754, 1770, 1787, 1789, 1795, 1797,
                   1798, 1799, 1814, 1815, 1816, 1827, 1846, 1847, 1851, 1852, 1855, 1856, 1857,
                   1859, 1861, 1863, 1864, 1867, 1874, 1876, 1877, 1883, 1892, 2045, 2083, 3082,
                   3136, 3145, 3146, 3148, 3187, 3189, 3202, 3206, 3210, 3215, 3218, 3300, 3301,
                   3302, 3303, 3370, 3371, 3475, 3476, 3481, 3482, 3483, 3484, 3485, 3487, 3497,
                   3499, 3500, 3501, 3502, 3567, 3568, 4541, 4542, 4543, 4544, 4545, 4585},
    .other_leading_blank = {1153, 1659, 1660, 1663, 1716, 1719, 1720, 1759, 1760, 1761, 1877, 1932,
                            2280, 2282, 2329, 2459, 4069},
    .other_trailing_blank = {1983, 1995, 1996, 2276, 2320, 2335, 2461, 2469, 2470, 2580, 2709, 2742,
                             4084},
};

/// One text, and what of it must survive a translation.
struct Text {
    std::string_view words;
    std::string_view closing_phrase;

    std::vector<bool> placeholders() const {
        std::vector<bool> present;
        for (const char digit : std::string_view("12345")) {
            present.push_back(contains(words, concat("»parameter"_1252, digit, "«"_1252)));
        }
        return present;
    }
    bool closes() const {
        return contains(words, closing_phrase) &&
               after(words, closing_phrase).find_first_not_of(" 'OK.…!"_1252) == words.npos;
    }
    bool asks() const { return trim(words).ends_with('?'); }
    std::size_t hot_keys() const { return split(words, "\\<").size() - 1; }
    bool leading_blank() const { return words.starts_with(' '); }
    /// Nothing is joined behind a closing phrase, so a blank there does not count.
    bool trailing_blank() const { return words.ends_with(' ') && !closes(); }
    bool opens_value() const { return trim(words).ends_with(" '") || words.ends_with('['); }
    bool follows_value() const {
        const std::string_view rest = trim(words);
        return rest.starts_with(']') ||
               (rest.starts_with('\'') && rest.size() > 1 && !is_letter(rest[1]));
    }
    auto number_signs() const { return std::ranges::count(words, '#'); }
    std::string_view code() const {
        return words.starts_with("[0") ? before(words, "]") : std::string_view();
    }
    /// The words in capitals that have an extension, such as DATEN\DATA001.DBF.
    std::vector<std::string> file_names() const {
        std::vector<std::string> names;
        const std::string unquoted = replace_all(words, "'", " ");
        for (const std::string_view word : split(unquoted, " ")) {
            const std::string_view extension = after(word, ".");
            if (word == upper(word) && (extension.size() == 3 || extension == "HTML") &&
                is_letter(extension[0])) {
                names.emplace_back(word);
            }
        }
        return names;
    }
};

class EveryLanguage : public testing::TestWithParam<Edition> {
protected:
    EveryLanguage() { table_.load_sprache(site_.context, GetParam().name); }

    std::string text(int number) { return std::string(table_.text(site_.context, number)); }

    /// The numbers at which the trait of the text is not that of the German text.
    template <class Trait>
    Numbers departures(Trait trait) {
        Numbers numbers;
        for (int number = 1000; number <= GetParam().last; ++number) {
            const Text own{table_.text(site_.context, number), GetParam().closing_phrase};
            const Text model{german_.text(site_.context, number), german.closing_phrase};
            if ((own.*trait)() != (model.*trait)()) {
                numbers.insert(number);
            }
        }
        return numbers;
    }

private:
    test::Site site_;
    LanguageTable table_;
    LanguageTable german_;
};

class Translation : public EveryLanguage {};

INSTANTIATE_TEST_SUITE_P(, EveryLanguage, testing::Values(german, english, dutch, polish),
                         testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(, Translation, testing::Values(english, dutch, polish),
                         testing::PrintToStringParamName());

TEST_P(Translation, KeepsTheFormOfTheGermanTextNumberByNumber) {
    const Edition& edition = GetParam();
    EXPECT_EQ(departures(&Text::placeholders), edition.other_placeholders);
    EXPECT_EQ(departures(&Text::closes), edition.other_closing);
    EXPECT_EQ(departures(&Text::asks), edition.other_question);
    EXPECT_EQ(departures(&Text::hot_keys), edition.no_hot_key);
    EXPECT_EQ(departures(&Text::leading_blank), edition.other_leading_blank);
    EXPECT_EQ(departures(&Text::trailing_blank), edition.other_trailing_blank);
    EXPECT_EQ(departures(&Text::opens_value), Numbers());
    EXPECT_EQ(departures(&Text::follows_value), Numbers());
    EXPECT_EQ(departures(&Text::number_signs), Numbers());
    EXPECT_EQ(departures(&Text::code), Numbers());
    EXPECT_EQ(departures(&Text::file_names), Numbers());
}

TEST_P(EveryLanguage, HasATextForEveryNumberOfItsRangeAndForNoOther) {
    for (int number = 1000; number <= 6096; ++number) {
        EXPECT_EQ(text(number).ends_with("] Not found"), number > GetParam().last) << number;
        EXPECT_EQ(text(number).empty(), number == 1506) << number;
    }
}

TEST_P(EveryLanguage, KeepsTheTextsThatProgramsUseAsData) {
    EXPECT_FALSE(contains_ignoring_case(text(1672), "N")) << "yes would be read back as no";
    EXPECT_TRUE(contains_ignoring_case(text(1673), "N")) << "no would be read back as yes";
    EXPECT_THAT(text(2586), HasSubstr(text(3663)));
    EXPECT_EQ(text(1928), "OK");
    EXPECT_EQ(text(4328), "[Ersatzfolgen:Land]");
    EXPECT_EQ(text(4330), "[Ersatzfolgen:Strasse]");
    EXPECT_THAT(text(2392), HasSubstr("##block##"));
}

TEST_P(EveryLanguage, WritesTheKeywordsOfOrderMailsInCapitals) {
    const struct {
        int first, last;
    } runs[] = {{2313, 2363}, {2391, 2391}, {2486, 2486}, {2507, 2508}};
    for (const auto& run : runs) {
        for (int number = run.first; number <= run.last; ++number) {
            EXPECT_EQ(text(number), upper(text(number))) << number;
        }
    }
    EXPECT_EQ(text(2507), upper(text(2221)));
    EXPECT_EQ(text(2391), upper(text(2265)));
}

TEST_P(EveryLanguage, NamesMonthsAndQuartersSoThatAListCanTellThemApart) {
    const Numbers periods = {2246, 2247, 2248, 2249, 2250, 2251, 2252, 2253,
                             2254, 2255, 2256, 2257, 3523, 3524, 3525, 3526};
    for (const int number : periods) {
        EXPECT_FALSE(contains(text(number), ",")) << number;
        for (const int other : periods) {
            EXPECT_EQ(text(other).starts_with(text(number)), other == number) << number;
        }
    }
}

TEST_P(EveryLanguage, QuotesACaptionAsTheCaptionReads) {
    const struct {
        int message, caption;
    } cases[] = {{1064, 1672}, {1064, 1673}, {1634, 3485}, {2492, 3754}, {2512, 2756},
                 {2516, 4455}, {3627, 3444}, {3771, 2756}, {3780, 2483}, {4105, 4565},
                 {4111, 3648}, {4112, 1537}, {4114, 4128}, {4115, 4127}, {4117, 1767},
                 {4119, 3648}, {4121, 4128}, {4247, 2020}, {4248, 1409}, {4419, 4412}};
    for (const auto& c : cases) {
        if (std::max(c.message, c.caption) <= GetParam().last) {
            const std::string caption = replace_all(text(c.caption), "\\<", "");
            EXPECT_THAT(text(c.message), HasSubstr(concat("'", caption, "'"))) << c.message;
        }
    }
}

}  // namespace
}  // namespace zodovez::language
