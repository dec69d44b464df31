#include "synchronisation/packages/stamps.h"

#include <fmt/format.h>

#include <algorithm>

#include "base/decimal.h"
#include "base/text.h"
#include "platform/file_system.h"

namespace zodovez::synchronisation {
namespace {

/// A month of runs five minutes apart, and so longer than any mail stays on its way.
constexpr std::size_t remembered_transfers = 10'000;

Path stamps_path(const Path& journal_folder) { return journal_folder / "SYNCSTMP.INF"; }

}  // namespace

Stamp parse_stamp(std::string_view text) { return parse_digits(text).value_or(no_stamp); }

Stamps Stamps::load(const Path& journal_folder) {
    const std::string text =
        concat(crlf, platform::read_file_if_present(stamps_path(journal_folder)));
    const auto value = [&](std::string_view key) {
        return before(after(text, concat(crlf, key, "=")), crlf);
    };
    Stamps stamps{.last_issued = parse_stamp(value("issued")),
                  .outgoing = parse_stamp(value("outgoing")),
                  .latest = parse_stamp(value("latest")),
                  .settings = parse_stamp(value("settings")),
                  .settings_from = std::string(value("settingsfrom")),
                  .numbers = parse_stamp(value("numbers"))};
    for (const std::string_view piece : split(value("finished"), ";")) {
        if (const Stamp stamp = parse_stamp(piece); stamp != no_stamp) {
            stamps.finished.push_back(stamp);
        }
    }
    return stamps;
}

void Stamps::save(const Path& journal_folder) const {
    platform::make_folders(journal_folder);
    platform::replace_file(
        stamps_path(journal_folder),
        fmt::format("issued={}\r\noutgoing={}\r\nlatest={}\r\nfinished={}\r\nsettings={}\r\n"
                    "settingsfrom={}\r\nnumbers={}\r\n",
                    last_issued, outgoing, latest, fmt::join(finished, ";"), settings,
                    settings_from, numbers));
}

Stamp Stamps::issue(const Context& context) {
    last_issued = std::max<Stamp>(context.clock.since_epoch().count(), last_issued + 1);
    return last_issued;
}

bool Stamps::is_finished(Stamp transfer) const {
    return std::ranges::find(finished, transfer) != finished.end();
}

void Stamps::finish(Stamp transfer) {
    if (transfer != no_stamp && !is_finished(transfer)) {
        finished.push_back(transfer);
    }
    if (finished.size() > remembered_transfers) {
        finished.pop_front();
    }
}

bool Stamps::offers_settings(Stamp transfer) const {
    return !is_finished(transfer) && (transfer == no_stamp || transfer >= latest);
}

bool Stamps::bars_settings(Stamp sending) const {
    return sending != no_stamp && sending <= settings;
}

void Stamps::begin_arriving(Stamp transfer) {
    latest = transfer;
    // A sender's new transfer is stamped after all its earlier sendings. One below the settings
    // taken shows that the sender's stamps began anew, as after the loss of its stamp file, so
    // its later sendings are the newer ones. No late or repeated package can begin a transfer.
    if (transfer != no_stamp && transfer < settings) {
        settings = transfer;
    }
}

}  // namespace zodovez::synchronisation
