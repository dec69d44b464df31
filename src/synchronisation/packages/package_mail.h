#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "mailer/queue/mail.h"
#include "synchronisation/packages/stamps.h"

// Subjects and texts of the two kinds of mail that the sides exchange.

namespace zodovez::synchronisation {

/// What a package mail says about its package. A peer may send no stamps.
struct PackageLabel {
    int number = 0;
    int highest = 0;
    Stamp transfer = no_stamp;
    Stamp sending = no_stamp;

    friend bool operator==(const PackageLabel&, const PackageLabel&) = default;
};

struct Acknowledgement {
    int number = 0;
    Stamp transfer = no_stamp;

    friend bool operator==(const Acknowledgement&, const Acknowledgement&) = default;
};

/// The mail that carries these files as a package.
mailer::OutgoingMail package_mail(std::string_view account, std::string_view to,
                                  const PackageLabel& label, std::span<const Path> files);

/// Nothing when the subject names no package of a transfer, or the stamps are garbled.
std::optional<PackageLabel> label_of(const mailer::ReceivedMail& mail);

/// The reply that lets the sender of a package delete it.
mailer::OutgoingMail acknowledgement_of(std::string_view account, const mailer::ReceivedMail& mail,
                                        const PackageLabel& label);

/// Nothing when the mail is no acknowledgement.
std::optional<Acknowledgement> as_acknowledgement(const mailer::ReceivedMail& mail);

/// The same, also for the form that only the head office accepts: the package's own subject,
/// without attachments.
std::optional<Acknowledgement> as_acknowledgement_of_station(const mailer::ReceivedMail& mail);

}  // namespace zodovez::synchronisation
