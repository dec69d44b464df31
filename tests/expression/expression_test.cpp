/*
 * Checks the expression language through tables of source texts and expected results. Customer
 * supplies the names, value_of parses and evaluates in one step, and the tests then look at
 * values, at the type and width known beforehand, at repeated evaluation and at errors.
 */
#include "expression/expression.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "expression/functions.h"
#include "support/expect_error.h"

namespace zodovez::expression {
namespace {

using namespace std::string_literals;

// The parser asks for names in capitals and without their qualifier: Name, kunde.name and
// kunde->NAME all arrive here as NAME.
class Customer final : public Scope {
public:
    std::optional<Variable> variable(const std::string& asked) const override {
        if (asked == "NAME") {
            // The closure reads the member at each call through this, so the Customer has to
            // outlive every evaluation.
            return [this] { return Value(name); };
        }
        if (asked == "SINCE") {
            return [] { return Value(Date(2003, 2, 1)); };
        }
        return std::nullopt;
    }
    std::optional<Function> function(const std::string& asked) const override {
        return standard_function(asked, '.');
    }
    Shape shape(const std::string& asked) const override {
        if (asked == "NAME") {
            // The width is that of the padded name: six letters and two blanks.
            return {Shape::Type::text, 8};
        }
        return {asked == "SINCE" ? Shape::Type::date : Shape::Type::unknown};
    }

    std::string name{"Müller  "_1252};
};

// The temporary Customer lives until the whole statement ends, and so through evaluate().
Value value_of(std::string_view source) { return Expression(source, Customer()).evaluate(); }

// Some results are peculiar to the language. A remainder takes the sign of the divisor, so -7 % 3
// is 2. Minus between texts moves the trailing blanks to the end. A single = is satisfied when the
// left text begins with the right one, while == wants both equal. IIF and .OR. leave the part they
// do not need unevaluated, so 1 / 0 does no harm there. BINTOC gives the high byte first with its
// sign bit turned over.
TEST(Expression, GivesWhatDbaseGives) {
    const struct {
        std::string_view source;
        Value value;
    } cases[] = {
        {"1 + 2 * 3 - -4 / 2 ^ 2", 8.0},
        {"-7 % 3", 2.0},
        {"upper(Name) + 'x'", std::string("MÜLLER  x"_1252)},
        {"kunde.name - [!]", std::string("Müller!  "_1252)},
        {"LEN(ALLT(kunde->NAME))", 6.0},
        {"DTOS(since + 28) + STR(5, 3) + STR(1.005, 5, 2)", "20030301  5 1.01"s},
        {"since - CTOD('1.1.2003')", 31.0},
        {"'abc' = 'ab' .AND. .NOT. 'ab' = 'abc' and !('abc' == 'ab')", true},
        {"1>2.OR.2=>2.AND.1#2", true},
        {"'b' $ 'abc' .AND. .NOT. '' $ 'abc'", true},
        {"EMPTY('  ') .AND. EMPTY(0) .AND. EMPTY(CTOD('')) .AND. !EMPTY(.T.)", true},
        {"SUBSTR('abcdef', 3, 2) + SUBSTR('abc', 9) + LEFT('xy', 5) + RIGHT('xyz', 1)", "cdxyz"s},
        {"AT('a', 'banana', 2) * 100 + RAT('a', 'banana', 2) * 10 + AT('x', 'banana')", 440.0},
        {"STRTRAN('a-b-c', '-') + STUFF('abc', 2, 1, 'XY') + CHRTRAN('abc', 'ab', 'x')",
         "abcaXYcxc"s},
        {"PADL(7, 3, '0') + PADR('abcd', 2) + REPLICATE('-', 2) + CHR(65)", "007ab--A"s},
        {"VAL(' 12.5x') + MAX(1, 3, 2) + INT(-1.9) + ROUND(0.125, 2) * 100", 27.5},
        {"BINTOC(1)", "\x80\0\0\1"s},
        {"IIF(.T., 1, 1 / 0) = 1 .OR. 1 / 0 = 1", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(value_of(c.source), c.value) << c.source;
    }
}

// The width is an upper bound, added up from the parts. With a name of 8, LEFT gives 3, RIGHT with
// 20 is held to 8, SUBSTR without a length counts 8 and the last one 2, together 21.
TEST(Expression, KnowsTheTypeAndLongestTextThatItCanGiveWithoutEvaluating) {
    using enum Shape::Type;
    // Stays empty and means that no width is known, either because the result is no text or
    // because its length depends on a value.
    const std::optional<std::size_t> any;
    const struct {
        std::string_view source;
        Shape::Type type;
        std::optional<std::size_t> width;
    } cases[] = {
        {"UPPER(TRIM(name)) + 'x'", text, 9},
        {"name - name", text, 16},
        {"LEFT(name, 3) + RIGHT(name, 20) + SUBSTR(name, 2) + SUBSTR(name, 2, 2)", text, 21},
        {"STR(VAL(name)) + STR(1, 3) + DTOS(since) + DTOC(since)", text, 31},
        {"BINTOC(VAL(name), 1) + BINTOC(1) + PADL(name, 3, '0') + CHR(65)", text, 9},
        {"IIF(name = 'a', name, 'xy')", text, 8},
        {"REPLICATE(name, 2) + STRTRAN(name, 'a', 'bc') + STUFF(name, 1, 1, 'xy')", text, 42},
        {"SPACE(LEN(name)) + PADR(name, LEN(name))", text, any},
        {"since + 1", date, any},
        {"since - since + LEN(name) * -2", number, any},
        {"since < 1 .OR. 'a' $ name", unknown, any},
        {"!EMPTY(name) .AND. since < CTOD('1.1.2000') .OR. 'a' $ name", logical, any},
        {"name + 1", unknown, any},
        {"DTOS(name)", unknown, any},
        {"IIF(since = since, 1, 'x')", unknown, any},
        {"town", unknown, any},
    };
    for (const auto& c : cases) {
        Shape shape;
        // When an error is raised, the assignment does not happen and shape keeps its initial
        // state. Faulty sources such as name + 1 therefore expect unknown.
        test::error_of([&] { shape = Expression(c.source, Customer()).shape(); });
        EXPECT_EQ(shape.type, c.type) << c.source;
        EXPECT_EQ(shape.width, c.width) << c.source;
    }
    // A part that does not depend on any name is worked out once.
    EXPECT_EQ(Expression("REPLICATE('ab', 1 + 2)", Customer()).shape().constant, Value("ababab"s));
}

// The name changes after the expression was built, so a value kept from that moment would give the
// wrong result.
TEST(Expression, ReadsItsNamesAnewAtEachEvaluation) {
    Customer customer;
    const Expression expression("LOWER(name)", customer);
    customer.name = "LANG";
    EXPECT_EQ(expression.evaluate(), Value("lang"s));
}

// Covers faults found while parsing and faults found while evaluating. The cases with
// limit_exceeded must stop before the work is done: the STRTRAN one would otherwise produce almost
// ten thousand million characters, and the last two test deep nesting and a very long chain of
// terms.
TEST(Expression, RefusesFaultsAndExcess) {
    const struct {
        std::string source;
        ErrorNumber error;
    } cases[] = {
        {"", ErrorNumber::syntax},
        {"1 +", ErrorNumber::syntax},
        {"(1", ErrorNumber::syntax},
        {"'open", ErrorNumber::syntax},
        {"1 2", ErrorNumber::syntax},
        {"town", ErrorNumber::unknown_name},
        {"SOUNDEX(name)", ErrorNumber::unknown_name},
        {"LEFT(name)", ErrorNumber::bad_argument},
        {"1 / 0", ErrorNumber::bad_argument},
        {"name + 1", ErrorNumber::type_mismatch},
        {"name < 1", ErrorNumber::type_mismatch},
        {"SPACE(999999999)", ErrorNumber::limit_exceeded},
        {"STRTRAN(SPACE(99999), ' ', SPACE(99999))", ErrorNumber::limit_exceeded},
        {std::string(200, '(') + "1" + std::string(200, ')'), ErrorNumber::limit_exceeded},
        {join(std::vector(100'000, "1"s), "+"), ErrorNumber::limit_exceeded},
    };
    for (const auto& c : cases) {
        // The source is shortened in the message because the longest one has 199999 characters.
        EXPECT_EQ(test::error_of([&] { value_of(c.source); }), c.error) << c.source.substr(0, 40);
    }
}

}  // namespace
}  // namespace zodovez::expression
