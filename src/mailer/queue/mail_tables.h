#pragma once

#include <optional>
#include <string_view>

#include "common/context.h"
#include "table/table.h"

// What the tables of the mail module have in common. Callers hold the table's `MailLock`.

namespace zodovez::mailer {

inline constexpr std::string_view queue_name = "MAILOUT.DBF";
inline constexpr std::string_view journal_name = "POSTOUT.DBF";
inline constexpr std::string_view archive_name = "POSTHIST.DBF";
inline constexpr std::string_view inbox_name = "MAILIN.DBF";
inline constexpr std::string_view reply_buffer_name = "MOPUFFER.DBF";
inline constexpr std::string_view sent_list_name = "READY.DAT";

/// The recipient and the copy recipient of a command row, and its subject.
inline constexpr std::string_view system_recipient = "SYSTEM";
inline constexpr std::string_view fetch_subject = "READMAIL";

Structure queue_structure();
/// Of the journal and of the archive.
Structure journal_structure();

/// Opens a table shared, creating it when it is missing, and waits a second for one that is in use.
/// One that is too damaged to open is rescued.
std::optional<Table> try_open_or_renew(Context& context, std::string_view name,
                                       const Structure& structure);
/// Throws `access_denied` when the table stays in use.
Table open_or_renew(Context& context, std::string_view name, const Structure& structure);

/// Whether the row belongs to the account, or names none.
bool is_for(const Record& row, std::string_view account);

/// Deletes a table that has no row left and that nobody has open. True when it is gone afterwards.
bool discard_if_empty(const Path& table);

}  // namespace zodovez::mailer
