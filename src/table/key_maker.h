#pragma once

#include <optional>
#include <string>

#include "table/record_formula.h"
#include "table/tag_definition.h"

namespace zodovez::storage {

/// Turns records and sought values into the key bytes of one tag.
class KeyMaker {
public:
    enum class Match { prefix, whole };

    /// Takes any definition; `obstacle` tells whether keys can be made.
    KeyMaker(const Structure& structure, const TagDefinition& definition,
             char decimal_separator = '.');

    /// Why no keys can be made; empty when they can.
    const std::string& obstacle() const { return obstacle_; }
    /// Nothing when not even the type of the keys is known, without which no leaf can be read.
    std::optional<KeyShape> shape() const;
    bool makes_text() const { return form_ == Form::text || form_ == Form::collated; }
    /// Whether the keys are numbers or dates in eight bytes.
    bool makes_reals() const { return form_ == Form::real || form_ == Form::date; }

    /// Nothing when the tag's filter leaves the record out.
    std::optional<std::string> key_of(const Record& record) const;
    bool may_read_memos() const {
        return key_.may_read_memos() || (filter_ && filter_->may_read_memos());
    }
    /// False when the tag is sure to hold the same for both.
    bool may_differ(const Record& a, const Record& b) const;
    /// The bytes that the sought keys begin with. Nothing when no key can match.
    std::optional<std::string> sought(const Value& value, Match match) const;

private:
    enum class Form { unknown, text, collated, real, integer, currency, date, logical };

    void examine(const TagDefinition& definition);
    using Shape = expression::Shape;

    Form form_of(const Shape& shape, const TagDefinition& definition) const;
    /// The length of a key that is no text.
    std::size_t natural_length() const;
    std::size_t marker_length() const { return marks_nulls_ ? 1 : 0; }
    std::string with_marker(std::string bytes) const;
    std::string encode(const Value& value) const;

    RecordFormula key_;
    std::optional<RecordFormula> filter_;
    bool marks_nulls_;
    Form form_ = Form::unknown;
    /// Without the null marker.
    std::size_t length_ = 0;
    std::string obstacle_;
};

}  // namespace zodovez::storage
