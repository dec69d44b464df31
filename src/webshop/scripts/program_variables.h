#pragma once

#include <optional>
#include <string>
#include <variant>

#include "base/value.h"
#include "webshop/scripts/script_run.h"

namespace zodovez::webshop {

/// A setting of the program or a member of the mail record, as a script sees it.
struct ProgramVariable {
    /// Where it is kept, or the value of one that is fixed.
    std::variant<std::string*, double*, bool*, Value> place;

    Value get() const;

    /// Throws `type_mismatch` for a value of another type, and `read_only` for a fixed variable.
    void set(const Value& value) const;
};

/// The variable of that name in capitals, such as "_SHOPBETRE0" or "_LOADMAIL.BETREFF".
std::optional<ProgramVariable> program_variable(ScriptRun& run, const std::string& name);

}  // namespace zodovez::webshop
