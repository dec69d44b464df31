#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expression/expression.h"
#include "table/record.h"

namespace zodovez::storage {

/// An expression over the fields of a record. One that we cannot evaluate still tells, from its
/// text, which changes may concern it.
class RecordFormula {
public:
    RecordFormula(Structure structure, std::string_view source, char decimal_separator);

    /// Why the formula cannot be evaluated; empty when it can.
    const std::string& obstacle() const { return obstacle_; }
    /// The record is laid out as the structure.
    Value evaluate(const Record& record) const;
    /// What it gives for any record for which it gives a value. Unknown when it cannot be
    /// evaluated.
    expression::Shape shape() const;

    /// Whether it may read a memo, or anything.
    bool may_read_memos() const;
    /// The field that is the whole expression, or null.
    const Field* sole_field() const { return sole_field_; }
    bool reads_null(const Record& record) const;
    /// False when the result is sure to be the same for both.
    bool may_differ(const Record& a, const Record& b) const;

private:
    void note_names(std::string_view source);

    Structure structure_;
    /// Where the expression's names find the record of the moment.
    std::shared_ptr<const Record*> subject_ = std::make_shared<const Record*>();
    std::optional<expression::Expression> expression_;
    std::string obstacle_;
    const Field* sole_field_ = nullptr;
    /// The field whose name is all of the expression, which then gives its value as it stands.
    const Field* plain_field_ = nullptr;
    std::vector<const Field*> fields_;
    bool reads_deletion_ = false;
    /// It calls something that takes no field, and so might read any.
    bool opaque_ = false;
};

}  // namespace zodovez::storage
