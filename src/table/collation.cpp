/*
 * Turns a text into two byte strings, the weights of its letters and their accents, which stay
 * apart so that an accent counts only after all weights. Both come from a table of 256 ranks that
 * is built when compiling and indexed by the capital's byte.
 */
#include "table/collation.h"

#include <array>

#include "base/text.h"

namespace zodovez::storage {
namespace {

constexpr char no_accent_byte = -1;

struct Rank {
    unsigned char weight;
    char accent;
};

/// By capitals.
class Ranks {
public:
    // The passes depend on their order: accented forms and look-alike signs copy the weight of a
    // plain character, which must have been given before. A byte that no pass names keeps weight
    // 16, below all others.
    constexpr Ranks() {
        ranks_.fill({16, no_accent_byte});
        const std::string_view signs =
            "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ƒ…†‡ˆ‰•˜™¡¢£¤¥¦§¨©ª¬®¯°±´µ¶·¸º¼½¾¿×÷0123456789"_1252;
        unsigned char weight = 17;
        at(' ').weight = at('\t').weight = weight;
        for (const char sign : signs) {
            at(sign).weight = ++weight;
        }
        // The dots stand for weights that no letter of this code page has.
        for (const char letter : "ABC.DÐEFGHIJKL.MN.OPQRSTU.VWXYZ..Ø"_1252) {
            ++weight;
            if (letter != '.') {
                at(letter).weight = weight;
            }
        }
        // Plain, acute, grave, circumflex, diaeresis, tilde, ring, cedilla, caron.
        for (const std::string_view forms :
             {"AÁÀÂÄÃÅ"_1252, "C......Ç"_1252, "EÉÈÊË"_1252, "IÍÌÎÏ"_1252, "N....Ñ"_1252,
              "OÓÒÔÖÕ"_1252, "S.......Š"_1252, "UÚÙÛÜ"_1252, "YÝ..Ÿ"_1252}) {
            for (std::size_t accent = 0; accent < forms.size(); ++accent) {
                if (forms[accent] != '.') {
                    // The position in the string is the accent's number: Ö gets the weight of O
                    // and accent 4. The plain letter itself changes from no accent byte to accent
                    // 0.
                    at(forms[accent]) = {at(forms[0]).weight, static_cast<char>(accent)};
                }
            }
        }
        for (const std::string_view alike :
             {"\"„“”«»"_1252, "'‚‘’‹›"_1252, "-–—\u00AD"_1252, "1¹"_1252, "2²"_1252, "3³"_1252}) {
            for (const char sign : alike) {
                // The whole rank is copied, so these signs give the same key and cannot be told
                // apart by it.
                at(sign) = at(alike[0]);
            }
        }
        at('\xA0') = {32, 1};
    }

    constexpr Rank operator[](char c) const { return ranks_[static_cast<unsigned char>(c)]; }

private:
    constexpr Rank& at(char c) { return ranks_[static_cast<unsigned char>(c)]; }

    std::array<Rank, 256> ranks_{};
};

constexpr Ranks ranks;

/// The two letters that a capital stands for, or nothing.
std::string_view expansion(char capital) {
    // The position among the capitals, doubled, is the place of the pair: Œ is at 2, so its pair
    // starts at 4 and is OE.
    const std::size_t found = "ßÆŒÞ"_1252.find(capital);
    return found == std::string_view::npos ? "" : std::string_view("SSAEOETH").substr(2 * found, 2);
}

}  // namespace

Collated collate_general(std::string_view text) {
    Collated result;
    for (const char capital : upper(trim_right(text))) {
        const std::string_view expanded = expansion(capital);
        for (const char letter : expanded.empty() ? std::string_view(&capital, 1) : expanded) {
            result.weights += static_cast<char>(ranks[letter].weight);
            // Letters without accented forms add no byte here, so `accents` can be shorter than
            // `weights`: "Äb" gives two weights but the single accent 4.
            if (ranks[letter].accent != no_accent_byte) {
                result.accents += ranks[letter].accent;
            }
        }
    }
    return result;
}

}  // namespace zodovez::storage
