#pragma once

#include <string>
#include <string_view>

#include "datanorm/reading/keyed_lines.h"

namespace zodovez::datanorm {

/// The German name of a unit code such as "PCE"; empty for an unknown one.
std::string_view mengeneinheit(std::string_view code);

/// The template with each run of "$" replaced by the next of the values, each of which ends in
/// "$". A value is filled up with blanks to the length of its run.
std::string fill_template(std::string_view pattern, std::string_view values);

/// Puts texts together from the work tables DATA_T and DATA_D, line by line in numeric
/// order. A text beyond any reasonable length throws `limit_exceeded`.
class ArticleTexts {
public:
    ArticleTexts(const Table& data_t, const Table& data_d) : data_t_(data_t), data_d_(data_d) {}

    /// The long text of a text key; empty when it has no lines.
    std::string langtext(std::string_view key);
    /// The dimension text of an article: its own lines, long texts and filled templates.
    std::string dimtext(std::string_view number);
    /// The long text of the key as a template, filled with the values.
    std::string diminsert(std::string_view key, std::string_view values);

private:
    KeyedLines data_t_;
    KeyedLines data_d_;
};

}  // namespace zodovez::datanorm
