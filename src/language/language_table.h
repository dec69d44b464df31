#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/context.h"

namespace zodovez::language {

/// The numbered texts of one language. The first lookup loads German unless a language was loaded.
class LanguageTable final : public Texts {
public:
    /// Replaces the table by the texts of that language and the overrides of TEXTE.INF. Numbers
    /// from 1000 on that get no text say "Not found", unless `nospaces` leaves them empty.
    void load_sprache(Context& context, std::string_view name, bool nospaces = false);

    /// Stores a text. Throws `bad_argument` for a number outside 1 to 6096.
    void sa(int number, std::string_view text);

    /// Empty for a number that has no text.
    std::string_view text(Context& context, int number) override;

    /// The name loaded last, trimmed and in capitals.
    const std::string& language() const { return language_; }

private:
    void apply_overrides(Context& context);

    std::vector<std::string> sprache1_;  ///< by number; empty until something is stored
    std::string language_;
};

}  // namespace zodovez::language
