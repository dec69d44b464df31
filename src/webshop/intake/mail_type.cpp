/*
 * Sorts a mail by pairs of key words, one sought in its subject and one in its text. mailtyp puts
 * both into capitals once, goes down the table `signs` and returns the type of the first row whose
 * two words are both found. The order of the rows therefore decides between types, and a mail that
 * fits no row is ordinary. A key word is either written out in the table or given as the number of
 * a text that viewtext looks up.
 */
#include "webshop/intake/mail_type.h"

#include <variant>

#include "base/text.h"
#include "common/messages.h"

namespace zodovez::webshop {
namespace {

/// A fixed word, or the number of a text.
using KeyWord = std::variant<std::string_view, int>;

struct Sign {
    MailType type;
    KeyWord in_subject;
    KeyWord in_text;
};

using enum MailType;

// The rows stand in ascending order of type, which is what lets the lowest one win. A subject with
// FAILURE and a text with both NO MAILBOX and DISK QUOTA is undeliverable, because that row comes
// before the one for mailbox_full. Words written out here have to be in capitals, since the mail
// is compared in capitals.
constexpr Sign signs[] = {
    {undeliverable, "USER UNKNOWN", "MAILBOX NOT"},
    {undeliverable, "FAILED", "FAILED"},
    {undeliverable, "DELIVERY FAIL", "DELIVERY"},
    {undeliverable, "USER UNKNOWN", "FATAL ERRORS"},
    {undeliverable, "MAIL RETURNED", "USER UNKNOWN"},
    {undeliverable, "RETURNED MAIL", "MAILBOX UNAVAILABLE"},
    {undeliverable, "RETURNED MAIL", "USER UNKNOWN"},
    {undeliverable, "RETURNED MAIL", "FATAL ERRORS"},
    {undeliverable, "RETURNED MAIL", "ADDRESSES WERE UNKNOWN"},
    {undeliverable, "FAILURE", "NO MAILBOX"},
    {undeliverable, "FAILURE", "USER UNKNOWN"},
    {undeliverable, "FAILURE", "NO SUCH USER"},
    {undeliverable, 2313, 2314},
    {undeliverable, "UNDELIVER", "NOT RECOGNIZED"},
    {undeliverable, "UNDELIVER", "RECEIVER NOT FOUND"},
    {undeliverable, "UNDELIVER", "UNKNOWN USER"},
    {undeliverable, "NONDELIVERABLE", "NOT FOUND"},
    {undeliverable, "DELIVERY", "UNKNOWN ADDRESS"},
    {undeliverable, "FEHLGESCHLAGEN", "FEHLGESCHLAGEN"},

    {automatic_reply, "YOUR MESSAGE TO", "FUER SIE HINTERLASSEN"},
    {automatic_reply, 2315, "WIE MÖGLICH BEANTWORTEN"_1252},
    {automatic_reply, 2316, 2317},
    {automatic_reply, 2316, "DANKE DAS"},
    {automatic_reply, 2316, 2318},
    {automatic_reply, 2316, "GELEGENHEIT LESEN"},
    {automatic_reply, 2316, 2319},
    {automatic_reply, 2316, 2320},
    {automatic_reply, 2316, 2321},
    {automatic_reply, 2316, 2322},
    {automatic_reply, 2316, 2323},
    {automatic_reply, "WARNING", "WARNING MESSAGE ONLY"},
    {automatic_reply, 2324, ""},
    {automatic_reply, 2325, 2326},
    {automatic_reply, "ÜBERMITTLUNGSBESTÄTIGUNG"_1252, "VON UNS BEARBEITET"},

    {mailbox_full, 2327, 2328},
    {mailbox_full, 2327, 2352},
    {mailbox_full, "FAILURE", "POSTFACH VOLL"},
    {mailbox_full, "FAILURE", "DISK QUOTA"},
    {mailbox_full, 2329, 2330},
    {mailbox_full, "RETURNED MAIL", "ACCOUNT IS TEMPORARILY"},
    {mailbox_full, "RETURNED MAIL", "MAILBOX SIZE"},
};

// A numbered text is compared just as viewtext returns it; it is not put into capitals here.
bool holds(Context& context, std::string_view capitals, const KeyWord& word) {
    const int* number = std::get_if<int>(&word);
    return number != nullptr ? contains(capitals, viewtext(context, *number))
                             : contains(capitals, std::get<std::string_view>(word));
}

}  // namespace

MailType mailtyp(Context& context, std::string_view subject, std::string_view text) {
    const std::string subject_capitals = upper(subject);
    const std::string text_capitals = upper(text);
    for (const Sign& sign : signs) {
        if (holds(context, subject_capitals, sign.in_subject) &&
            holds(context, text_capitals, sign.in_text)) {
            return sign.type;
        }
    }
    return ordinary;
}

}  // namespace zodovez::webshop
