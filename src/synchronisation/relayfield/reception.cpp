/*
 * Receives a station's mail and applies what it brought. `bestaetigung` fetches the mail and lets
 * `MailSorter` treat each one as an acknowledgement, a package or an unknown mail.
 * `apply_received` then takes over received settings and merges the data, working on the same head
 * office folders that the sorter fills.
 */
#include "synchronisation/relayfield/reception.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "common/waits.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/reply_buffer.h"
#include "synchronisation/merge/transfer_merge.h"
#include "synchronisation/packages/incoming.h"
#include "synchronisation/packages/mailbox.h"
#include "synchronisation/packages/outgoing.h"
#include "synchronisation/stations/station_copy.h"

namespace zodovez::synchronisation {
namespace {

class MailSorter {
public:
    // Without settings, the list of addresses stays empty, so mail from any sender is accepted,
    // and the address for unknown mails stays unset.
    MailSorter(Run& run, const std::optional<Record>& settings)
        : run_(run), peer_(head_office_folders(run.context)) {
        if (settings) {
            fehlermailan_ = settings->trimmed("REM_FEHLER");
            // Mail counts as the head office's when it comes from the address in the settings or
            // from the one that sent the settings taken last.
            head_office_ = {normalised(settings->text("REM_EMAILT")),
                            Stamps::load(peer_.journal).settings_from};
            // An empty entry would keep the list from being empty and so shut out every real
            // sender.
            std::erase(head_office_, "");
        }
    }

    Sorted sort(const mailer::ReceivedMail& mail) {
        const bool trusted =
            head_office_.empty() || std::ranges::count(head_office_, normalised(mail.absender)) > 0;
        if (const auto acknowledgement = as_acknowledgement(mail); trusted && acknowledgement) {
            show_kind(2);
            warte(run_.context, 1);
            take_acknowledgement(peer_, *acknowledgement);
            return Sorted::for_good;
        }
        // This test is looser than `label_of`: a "#" and the word in any case are enough. The mail
        // is done with afterwards, whatever was found in it.
        if (trusted && contains(mail.betreff, "#") &&
            contains_ignoring_case(mail.betreff, "SYNCDATA")) {
            show_kind(3);
            mailfiles_aufteil(run_, peer_, mail);
            return Sorted::for_good;
        }
        // Mail from a sender not on the list ends here too, even if it has the form of a package
        // or an acknowledgement.
        show_kind(4);
        warte(run_.context, 1);
        return forward(mail);
    }

private:
    void show_kind(int kind) {
        zeige(run_, fmt::format("[501] Verarbeite ({}): Bestätigungen vom Server etc."_1252, kind));
    }

    Sorted forward(const mailer::ReceivedMail& mail) {
        // An unset address means that the settings are still to come, so the mail is kept for a
        // later run. An address that is set but empty means that there is nobody to forward to,
        // and the mail is dropped with a log entry.
        if (!fehlermailan_) {
            return Sorted::not_yet;
        }
        if (fehlermailan_->empty()) {
            log_error(
                run_.context, ErrorNumber::left_out,
                fmt::format(
                    "Die Mail '{}' von '{}' wurde verworfen: Es gibt keine Adresse für unerkannte Mails."_1252,
                    mail.betreff, mail.absender));
        } else {
            mailer::buffer_reply(
                run_.context, {.account = run_.konto,
                               .to = *fehlermailan_,
                               .subject = "Nicht erkannte Email",
                               .text = concat(trim(mail.betreff), crlf, crlf, trim(mail.message))});
        }
        return Sorted::for_good;
    }

    Run& run_;
    PeerFolders peer_;
    std::vector<std::string> head_office_;
    std::optional<std::string> fehlermailan_;  ///< unknown until the station has its settings
};

}  // namespace

void bestaetigung(Run& run, const std::optional<Record>& settings) {
    // The buffer must exist before the sorting, as `forward` puts its mails there.
    if (!mailer::create_mopuffer(run.context)) {
        return;
    }
    zeige(run, "[201] Empfang: Bestätigungen vom Server-System"_1252);
    warte(run.context, 1);
    if (!fetch_mail(run)) {
        return;
    }
    if (mailer::inbox_has_mail(run.context, run.konto)) {
        zeige(run, "[501] Verarbeite: (1) Bestätigungen vom Server etc."_1252);
        warte(run.context, 1);
    }
    MailSorter sorter(run, settings);
    sort_inbox(run, [&](const mailer::ReceivedMail& mail) { return sorter.sort(mail); });
}

void apply_received(Run& run) {
    const PeerFolders peer = head_office_folders(run.context);
    // This comes before the station copy is read, so that the merge below works with settings that
    // have just arrived.
    take_over_settings(run.context);
    for (const int step : {20, 21, 22}) {
        show_checking(run.context, step);
    }
    empfang_pruef2(peer);
    // Without a station copy, nothing is merged.
    if (const auto settings = read_station_copy(run.context)) {
        verarbeitung(run, peer, *settings);
    }
}

}  // namespace zodovez::synchronisation
