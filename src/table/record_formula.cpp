/*
 * Compiles an expression over the fields of a structure, evaluates it for records and judges
 * whether two records could give different results. The constructor first notes the names in the
 * source and then compiles it, with RecordScope turning names into functions that read a field.
 * These functions reach the record through the pointer in subject_, which evaluate sets before
 * each run, so one formula must not be evaluated by two threads at once. may_differ, reads_null
 * and may_read_memos work from the noted names alone and evaluate nothing.
 */
#include "table/record_formula.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/error.h"
#include "base/text.h"
#include "expression/functions.h"

namespace zodovez::storage {
namespace {

/// A table of a database container is indexed by long names, of which it stores ten letters.
const Field* field_named(const Structure& structure, std::string_view name) {
    // CUSTOMER_NUMBER, for example, is sought as CUSTOMER_N.
    return structure.find(name.substr(0, 10));
}

bool names_deleted(std::string_view capitals) {
    // DELE and DELET count as well; DEL is too short, and DELETED2 is no beginning of the word.
    return capitals.size() >= 4 && std::string_view("DELETED").starts_with(capitals);
}

bool is_name_character(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

expression::Shape shape_of_field(const Field& field) {
    using enum expression::Shape::Type;
    // Asked before holds_text, as a memo holds text too but has no fixed width to report.
    if (field.is_memo()) {
        return {text};
    }
    if (field.holds_text()) {
        return {text, static_cast<std::size_t>(field.width)};
    }
    if (field.holds_number()) {
        return {number};
    }
    switch (field.type) {
        case FieldType::date:
            return {date};
        case FieldType::date_time:
            return {date_time};
        case FieldType::logical:
            return {logical};
        default:
            return {};
    }
}

class RecordScope final : public expression::Scope {
public:
    RecordScope(const Structure& structure, const Record* const* subject, char decimal_separator)
        : structure_(&structure), subject_(subject), decimal_separator_(decimal_separator) {}

    std::optional<expression::Variable> variable(const std::string& name) const override {
        const Field* field = field_named(*structure_, name);
        if (field == nullptr) {
            return std::nullopt;
        }
        // Captures the field and the place of the record pointer, not the scope, which is a
        // temporary of the constructor. The record is thus looked up at each evaluation.
        return [field, subject = subject_] { return (*subject)->value(*field); };
    }

    expression::Shape shape(const std::string& name) const override {
        const Field* field = field_named(*structure_, name);
        return field == nullptr ? expression::Shape{} : shape_of_field(*field);
    }

    std::optional<expression::Function> function(const std::string& name) const override {
        if (!names_deleted(name)) {
            return expression::standard_function(name, decimal_separator_);
        }
        return expression::Function{0, 0,
                                    [subject = subject_](expression::Arguments /*none*/) {
                                        return Value((*subject)->deleted());
                                    },
                                    [](std::span<const expression::Shape> /*none*/) {
                                        return expression::Shape{expression::Shape::Type::logical};
                                    }};
    }

private:
    const Structure* structure_;
    const Record* const* subject_;
    char decimal_separator_;
};

}  // namespace

RecordFormula::RecordFormula(Structure structure, std::string_view source, char decimal_separator)
    : structure_(std::move(structure)) {
    // Runs before compiling, so the fields are known even if the expression fails.
    note_names(upper(source));
    try {
        expression_.emplace(source, RecordScope(structure_, subject_.get(), decimal_separator));
        // A source that is a single name needs no expression at evaluation. A number such as 5
        // passes this test too, but leaves plain_field_ null unless a field has that name.
        if (const std::string_view name = trim(source);
            !name.empty() && std::ranges::all_of(name, is_name_character)) {
            plain_field_ = field_named(structure_, name);
        }
    } catch (const Error& error) {
        obstacle_ = error.what();
        // With no field and no DELETED() noted, nothing is known of what the failed formula reads,
        // so may_differ has to answer true.
        opaque_ = opaque_ || (fields_.empty() && !reads_deletion_);
    }
}

Value RecordFormula::evaluate(const Record& record) const {
    if (plain_field_ != nullptr) {
        return record.value(*plain_field_);
    }
    *subject_ = &record;
    // value() throws std::bad_optional_access if the source did not compile.
    return expression_.value().evaluate();
}

expression::Shape RecordFormula::shape() const {
    return expression_ ? expression_->shape() : expression::Shape{};
}

bool RecordFormula::may_read_memos() const {
    return opaque_ || std::ranges::any_of(fields_, &Field::is_memo);
}

bool RecordFormula::reads_null(const Record& record) const {
    return std::ranges::any_of(fields_, [&](const Field* field) { return record.is_null(*field); });
}

bool RecordFormula::may_differ(const Record& a, const Record& b) const {
    if (opaque_ || (reads_deletion_ && a.deleted() != b.deleted())) {
        return true;
    }
    // Every write asks this of every tag, and most tags read fields that it leaves as they are.
    const bool laid_out =
        a.structure().same_layout(structure_) && b.structure().same_layout(structure_);
    const auto differs = [&](const Field* field) {
        // The NULL bit lies outside the field's own bytes, so comparing those would not show a
        // change to it.
        if (field->null_bit != 0 && a.is_null(*field) != b.is_null(*field)) {
            return true;
        }
        if (field->is_memo()) {
            // Setting a memo leaves the pointer in the record's bytes as it was, so only the texts
            // show the change.
            return a.text(*field) != b.text(*field);
        }
        if (laid_out) {
            // Both records share the layout of structure_, so the offset holds in each and no
            // field has to be looked up.
            return std::memcmp(a.stored().data() + field->offset, b.stored().data() + field->offset,
                               field->width) != 0;
        }
        return a.raw(*field) != b.raw(*field);
    };
    return std::ranges::any_of(fields_, differs);
}

void RecordFormula::note_names(std::string_view source) {
    for (auto at = source.begin(); at != source.end();) {
        const auto begin = std::find_if(at, source.end(), is_name_character);
        at = std::find_if_not(begin, source.end(), is_name_character);
        const std::string_view name(begin, at);
        const std::string_view rest = trim_left({at, source.end()});
        // In UPPER(NAME) the bracket marks UPPER as a function, and NAME is noted as a field.
        // Quotes are not heeded, so a field's name inside a text constant is noted too.
        if (!rest.starts_with('(')) {
            if (const Field* field = field_named(structure_, name)) {
                fields_.push_back(field);
            }
        } else if (names_deleted(name)) {
            reads_deletion_ = true;
        } else if (trim_left(rest.substr(1)).starts_with(')')) {
            // A call with empty brackets, such as DATE(), takes its value from something other
            // than the noted fields, so comparing them proves nothing.
            opaque_ = true;
        }
    }
    // NR>5 meets this test although it is no plain field, while NR+NR fails it, as the field is
    // noted twice.
    if (fields_.size() == 1 && source.find_first_of("()+-*/") == std::string_view::npos) {
        sole_field_ = fields_.front();
    }
}

}  // namespace zodovez::storage
