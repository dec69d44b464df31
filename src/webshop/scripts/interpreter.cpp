/*
 * Runs the statements of a script on one text, which is held in the variable `textblock` and whose
 * final value is the result. `rewrite` walks the statements by index, and each one either goes on
 * to the next or takes its jump. Their expressions come back to this class for variables and
 * functions. Steps and the characters of the texts read are charged to `run_.cost`, so scripts
 * called within the same run share one budget.
 */
#include "webshop/scripts/interpreter.h"

#include <optional>
#include <vector>

#include "base/text.h"
#include "common/messages.h"
#include "expression/functions.h"
#include "expression/operators.h"
#include "webshop/library/setting_texts.h"
#include "webshop/scripts/bindings.h"
#include "webshop/scripts/statements.h"
#include "webshop/scripts/variables.h"

namespace zodovez::webshop {
namespace {

using Kind = Statement::Kind;

constexpr int replacement_rounds = 255;
constexpr int deepest_calls = 8;
constexpr ScriptCost highest_cost = {.steps = 200'000, .characters = std::uint64_t{4} << 30};
constexpr std::size_t longest_logged_line = 200;

class Interpreter final : private expression::Scope {
public:
    Interpreter(ScriptRun& run, std::string_view script)
        : run_(run),
          context_(run.shop.context),
          variables_(run),
          statements_(statements_of(script)),
          expressions_(statements_.size()) {
        // Checked before the depth is raised, because no destructor runs after a constructor
        // throws, and the count would stay too high. Eight scripts can be nested; the ninth is
        // refused.
        if (run.depth >= deepest_calls) {
            throw Error(ErrorNumber::limit_exceeded, "Die Skripte rufen einander zu oft auf.");
        }
        ++run_.depth;
    }
    // A copy would lower the depth a second time, and its parsed expressions would still refer to
    // the first object.
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;
    ~Interpreter() override { --run_.depth; }

    std::string rewrite(std::string_view text) {
        variables_.set("textblock", std::string(text));
        for (std::size_t place = 0; place < statements_.size();) {
            place = jumps_from(place) ? statements_[place].jump_to : place + 1;
        }
        return expression::as_text(variables_.get("textblock"));
    }

private:
    /// The edge of a line. A condition that fails counts as false.
    bool jumps_from(std::size_t place) {
        const Statement& statement = statements_[place];
        try {
            return execute(place);
        } catch (const Error& error) {
            const Error located(error.number(),
                                concat(error.what(), " Skriptzeile: ",
                                       statement.line.substr(0, longest_logged_line)),
                                error.where());
            // A limit must end the whole run. If it were only logged like other errors, the script
            // would go on with the next statement.
            if (error.number() == ErrorNumber::limit_exceeded) {
                throw Error(located);
            }
            errhand(context_, located);
            // A failed condition takes the jump, just as a false one does; after other failures
            // the next statement follows.
            return statement.kind == Kind::branch;
        }
    }

    /// True when the statement's jump is taken.
    bool execute(std::size_t place) {
        const Statement& statement = statements_[place];
        // Charged before the work, so that a loop made only of jumps also reaches the limit.
        spend({.steps = 1});
        switch (statement.kind) {
            case Kind::branch:
                // The jump leads past the guarded statements, so it is taken when the condition is
                // false.
                return !expression::as_logical(evaluate(place));
            case Kind::jump:
                return true;
            case Kind::warning:
                warnung(context_, display_text(evaluate(place)));
                break;
            case Kind::replacement:
                repeat_assignment(place);
                break;
            case Kind::assignment:
                variables_.set(statement.target, evaluate(place));
                break;
            case Kind::declaration:
                declare(statement.operand);
                break;
            case Kind::unknown:
                run_.shop.windows.wait_for_key(
                    concat(viewtext(context_, 4180), crlf, statement.line));
                break;
            case Kind::nothing:
                break;
        }
        return false;
    }

    // Repeats an assignment until its value settles. If it turns two spaces into one, a gap of
    // four becomes two, then one, and the third round gives the same value and stops. A target
    // with `&`, or a call that acts, rules out the early end, and all 255 rounds run.
    void repeat_assignment(std::size_t place) {
        const std::string_view target = statements_[place].target;
        std::optional<Value> last;
        for (int round = 0; round < replacement_rounds; ++round) {
            has_acted_ = false;
            Value value = evaluate(place);
            // With the same variables, a further round would only give this value again.
            if (value == last && !has_acted_ && !contains(target, "&")) {
                return;
            }
            variables_.set(target, value);
            last = std::move(value);
        }
    }

    void declare(std::string_view names) {
        for (const std::string_view name : split(names, ",")) {
            // Passed over so that a declaration does not touch the text in work.
            if (!equal_ignoring_case(trim(name), "textblock")) {
                variables_.declare_public(name);
            }
        }
    }

    Value evaluate(std::size_t place) {
        auto& parsed = expressions_[place];
        if (!parsed) {
            // Parsed when first reached, then reused in loops and repeated rounds. An error in a
            // line that is never reached therefore goes unreported.
            parsed = expression::Expression(statements_[place].operand, *this);
        }
        return parsed->evaluate();
    }

    void spend(ScriptCost amount) const {
        context_.ui.repaint();
        run_.cost.steps += amount.steps;
        run_.cost.characters += amount.characters;
        // Exactly 200,000 steps are allowed; the next one throws.
        if (run_.cost.steps > highest_cost.steps ||
            run_.cost.characters > highest_cost.characters) {
            throw Error(ErrorNumber::limit_exceeded, "Das Skript braucht zu viele Schritte.");
        }
    }

    // Charges a text by its length each time it is read or returned by a function: 1,000
    // characters read in ten rounds cost 10,000. This bounds scripts that take few steps over long
    // texts.
    Value paid_for(Value value) const {
        if (const auto* text = std::get_if<Text>(&value)) {
            expression::check_length(text->size());
            spend({.characters = text->size()});
        }
        return value;
    }

    // Variables come and go while a script runs, so they are looked up when they are read.
    std::optional<expression::Variable> variable(const std::string& name) const override {
        // Gives a reader for any name, so an unknown variable cannot be noticed before it is read.
        return [this, name] { return paid_for(variables_.get(name)); };
    }

    std::optional<expression::Variable> member(const std::string& alias,
                                               const std::string& name) const override {
        return variable(concat(alias, ".", name));
    }

    std::optional<expression::Function> function(const std::string& name) const override {
        const auto binding = find_binding(run_.shop, name);
        if (!binding) {
            return std::nullopt;
        }
        return expression::Function{binding->least_arguments, binding->most_arguments,
                                    [this, bound = *binding](expression::Arguments arguments) {
                                        // Set before the call, so a procedure that acts and then
                                        // throws still counts.
                                        has_acted_ = has_acted_ || bound.acts;
                                        return paid_for(bound.call(variables_, arguments));
                                    }};
    }

    ScriptRun& run_;
    Context& context_;
    mutable Variables variables_;
    mutable bool has_acted_ = false;
    std::vector<Statement> statements_;
    std::vector<std::optional<expression::Expression>> expressions_;
};

}  // namespace

std::string script_joxteil(ScriptRun& run, std::string_view text, std::string_view script) {
    return Interpreter(run, script).rewrite(text);
}

}  // namespace zodovez::webshop
