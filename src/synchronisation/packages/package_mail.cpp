/*
 * Writes and reads the subjects and texts of package mails and of their acknowledgements.
 * `package_mail` puts the numbers into the subject, as in "SYNCDATA #003 - #012", and both stamps
 * on a line of their own in the text; `label_of` reads that form back. `acknowledgement_of`
 * answers with `*` in place of `#` and with the transfer's stamp alone. Reading is strict: a
 * number or stamp line that does not parse makes the whole mail count as neither kind.
 */
#include "synchronisation/packages/package_mail.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "base/decimal.h"
#include "base/text.h"
#include "mailer/queue/attachments.h"

namespace zodovez::synchronisation {
namespace {

constexpr std::string_view subject_word = "SYNCDATA";
constexpr std::string_view stamp_word = "SYNCSTAMP";

/// The number of exactly three digits that the text begins with.
std::optional<int> leading_package_number(std::string_view text) {
    // Text that is all digits is taken whole, as `substr` then gets `npos`. "003-012" gives 3,
    // while "03" and "0031" give nothing.
    const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
    if (digits.size() != 3) {
        return std::nullopt;
    }
    return static_cast<int>(*parse_digits(digits));
}

/// The `count` stamps of the text's stamp line: all `no_stamp` when it has no such line, and
/// nothing when the line holds anything else.
std::optional<std::vector<Stamp>> stamps_in(std::string_view text, std::size_t count) {
    // The line break put in front lets the stamp line be found even as the first line, and the
    // mark matches only at the start of a line.
    const std::string lines = concat("\n", text);
    const std::string mark = concat("\n", stamp_word, " ");
    if (!contains(lines, mark)) {
        return std::vector<Stamp>(count, no_stamp);
    }
    std::vector<Stamp> stamps;
    const std::string_view line = before(before(after(lines, mark), "\n"), "\r");
    for (const std::string_view word : split(trim(line), " ")) {
        stamps.push_back(parse_stamp(word));
    }
    // `parse_stamp` turns a garbled word into `no_stamp`, so this refuses the line instead of
    // passing a 0 on: "SYNCSTAMP 17 x" gives nothing for a count of 2.
    if (stamps.size() != count || std::ranges::count(stamps, no_stamp) > 0) {
        return std::nullopt;
    }
    return stamps;
}

std::optional<Acknowledgement> read_acknowledgement(std::string_view subject,
                                                    std::string_view text) {
    const auto number = leading_package_number(after(subject, "*"));
    const auto stamps = stamps_in(text, 1);
    if (!upper(trim(subject)).starts_with(subject_word) || !contains(text, "OK") || !number ||
        !stamps) {
        return std::nullopt;
    }
    return Acknowledgement{*number, stamps->front()};
}

}  // namespace

mailer::OutgoingMail package_mail(std::string_view account, std::string_view to,
                                  const PackageLabel& label, std::span<const Path> files) {
    std::vector<std::string> paths;
    for (const Path& file : files) {
        paths.push_back(upper(file.text()));
    }
    return {.account = std::string(account),
            .to = std::string(to),
            .subject = fmt::format("{} #{:03} - #{:03}", subject_word, label.number, label.highest),
            .text = fmt::format("{}\r\n{} {} {}", join(paths, ";"), stamp_word, label.transfer,
                                label.sending),
            .attachments = mailer::dateiadd(files)};
}

std::optional<PackageLabel> label_of(const mailer::ReceivedMail& mail) {
    // Blanks, case and "#" do not matter: "SyncData #003 - #012" becomes "SYNCDATA003-012", from
    // which 3 and 12 are read.
    const std::string subject = replace_all(replace_all(upper(mail.betreff), " ", ""), "#", "");
    const std::string_view numbers = after(subject, subject_word);
    const auto number = leading_package_number(numbers);
    const auto highest = leading_package_number(after(numbers, "-"));
    const auto stamps = stamps_in(mail.message, 2);
    if (!number || !highest || *number < 1 || *number > *highest || !stamps) {
        return std::nullopt;
    }
    return PackageLabel{*number, *highest, stamps->front(), stamps->back()};
}

mailer::OutgoingMail acknowledgement_of(std::string_view account, const mailer::ReceivedMail& mail,
                                        const PackageLabel& label) {
    return {.account = std::string(account),
            .to = std::string(trim(mail.absender)),
            .subject = fmt::format("{} *{:03} - *{:03}", subject_word, label.number, label.highest),
            .text = label.transfer == no_stamp
                        ? "OK"
                        : fmt::format("OK\r\n{} {}", stamp_word, label.transfer)};
}

std::optional<Acknowledgement> as_acknowledgement(const mailer::ReceivedMail& mail) {
    return read_acknowledgement(mail.betreff, mail.message);
}

std::optional<Acknowledgement> as_acknowledgement_of_station(const mailer::ReceivedMail& mail) {
    if (!contains(mail.betreff, subject_word)) {
        return std::nullopt;
    }
    // A package mail that lost its attachment may well have "OK" in the path that it names.
    const bool is_reply = mail.files.empty() && !contains(mail.message, "\\COMPRESS.PCK");
    // With "#" turned into "*", the reader for ordinary acknowledgements also takes the package's
    // own subject.
    return read_acknowledgement(is_reply ? replace_all(mail.betreff, "#", "*") : mail.betreff,
                                mail.message);
}

}  // namespace zodovez::synchronisation
