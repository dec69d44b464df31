#pragma once

#include <array>
#include <memory>
#include <string_view>

// One target for each door by which outside input comes in. See docs/fuzzing.md.

namespace zodovez::fuzz {

class Target {
public:
    virtual ~Target() = default;
    /// Hands any bytes to the code under test, and throws when that breaks a promise. No input
    /// leaves a trace for the next.
    virtual void feed(std::string_view input) = 0;
};

std::unique_ptr<Target> table_target();
std::unique_ptr<Target> index_target();
std::unique_ptr<Target> package_target();
std::unique_ptr<Target> transfer_target();
std::unique_ptr<Target> attachments_target();
std::unique_ptr<Target> mail_target();
std::unique_ptr<Target> extraction_target();
std::unique_ptr<Target> order_target();
std::unique_ptr<Target> script_target();
std::unique_ptr<Target> settings_target();
std::unique_ptr<Target> datanorm_target();

struct TargetKind {
    std::string_view name;  ///< also that of its folder in the corpus
    std::unique_ptr<Target> (*make)();
};

inline constexpr std::array target_kinds = {
    TargetKind{"table", table_target},
    TargetKind{"index", index_target},
    TargetKind{"package", package_target},
    TargetKind{"transfer", transfer_target},
    TargetKind{"attachments", attachments_target},
    TargetKind{"mail", mail_target},
    TargetKind{"extraction", extraction_target},
    TargetKind{"order", order_target},
    TargetKind{"script", script_target},
    TargetKind{"settings", settings_target},
    TargetKind{"datanorm", datanorm_target},
};

}  // namespace zodovez::fuzz
