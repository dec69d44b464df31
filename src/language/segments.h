#pragma once

#include <array>
#include <span>
#include <string_view>

namespace zodovez::language {

class LanguageTable;

struct NumberedText {
    int number;
    const char* text;
};

/// The files in texts/, in rising order of number. The build converts them.
std::span<const NumberedText> german_texts();
std::span<const NumberedText> english_texts();
std::span<const NumberedText> dutch_texts();
std::span<const NumberedText> polish_texts();

struct Language {
    /// Its name in capitals, and a second one where it has two.
    std::array<std::string_view, 2> names;
    std::span<const NumberedText> (*texts)();
};

/// How much of a language name a segment loader compares.
enum class Guard { whole_name, beginning };

/// A segment loader: one run of numbers of one language.
struct Segment {
    std::string_view name;
    const Language& language;
    int first;
    int last;
    Guard guard = Guard::beginning;

    /// Stores the run when the guard finds a name of the language, exactly as spelled, in
    /// `language_name`.
    void load(LanguageTable& table, std::string_view language_name) const;
};

/// All segment loaders, each language's in the order in which they are called.
std::span<const Segment> segments();

}  // namespace zodovez::language
