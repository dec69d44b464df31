#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"
#include "webshop/scripts/script_run.h"

namespace zodovez::webshop {

/// What one script can name: its own variables, the public ones, the program's settings and the
/// members of `_loadmail`. Letter case does not count. A setting keeps its type.
class Variables {
public:
    explicit Variables(ScriptRun& run) : run_(run) {}

    ScriptRun& run() const { return run_; }

    std::optional<Value> find(std::string_view name) const;
    /// Throws `unknown_name`.
    Value get(std::string_view name) const;

    /// Makes a variable of this script unless the name is known. "&name" in the target stands for
    /// the text of that variable, and must give a plain name. Throws `limit_exceeded` when the
    /// variables would hold too much.
    void set(std::string_view target, Value value);

    /// Makes the variable outlive the script. A new one is false.
    void declare_public(std::string_view name);

private:
    std::string name_of(std::string_view target) const;
    void check_room(const std::string& name, const Value& value) const;

    ScriptRun& run_;
    std::map<std::string, Value> own_;
};

}  // namespace zodovez::webshop
