/*
 * Opens the inbox table and brings one without the SERVERID field up to the present structure. The
 * rows are copied to a successor file that then takes the inbox's place, in an order that lets
 * open_inbox() finish an interrupted exchange the next time.
 */
#include "mailer/queue/inbox_table.h"

#include <fmt/format.h>

#include <random>

#include "base/text.h"
#include "mailer/queue/mail_tables.h"
#include "mailer/queue/rescue.h"
#include "platform/file_system.h"

namespace zodovez::mailer {
namespace {

constexpr std::string_view successor_name = "MAILNEW.DBF";

Structure inbox_structure() {
    return {Field::text("ABSENDER", 250), Field::text("BETREFF", 250), Field::memo("MESSAGE"),
            Field::memo("FILES"),         Field::text("KONTO", 250),   Field::text("MAILID", 32),
            Field::text("SERVERID", 100)};
}

/// The old inbox is deleted only when its successor is whole, so a successor without an inbox
/// is the inbox.
void install_successor(const Path& folder) {
    const Path inbox = folder / inbox_name;
    const Path successor = folder / successor_name;
    if (platform::file_exists(inbox) || !platform::file_exists(successor)) {
        return;
    }
    if (platform::file_exists(successor.with_extension(".FPT"))) {
        // The memo file goes first. If the work stops before the table is renamed, the next call
        // still finds a successor without an inbox and finishes. The other way round, the check
        // above would return early and leave the memos behind.
        platform::rename(successor.with_extension(".FPT"), inbox.with_extension(".FPT"));
    }
    platform::rename(successor, inbox);
    platform::flush_folder(folder);
}

void add_missing_fields(const Path& folder) {
    {
        // The block closes both tables before the files are removed and renamed, and the successor
        // is flushed before the old inbox goes.
        const Table inbox = Table::open(folder / inbox_name, Access::exclusive);
        Table successor = Table::create(folder / successor_name, inbox_structure());
        copy_records(inbox, successor);
        successor.flush();
    }
    if (!platform::remove_file(folder / inbox_name)) {
        throw Error(ErrorNumber::access_denied, "MAILIN.DBF kann nicht ersetzt werden.");
    }
    install_successor(folder);
}

}  // namespace

// Between deletion and renaming, the mail is only in the successor, so that counts too.
bool inbox_exists(const Path& folder) {
    return platform::file_exists(folder / inbox_name) ||
           platform::file_exists(folder / successor_name);
}

Table open_inbox(Context& context) {
    install_successor(context.folder);
    if (Table inbox = open_or_renew(context, inbox_name, inbox_structure());
        inbox.structure().find("SERVERID") != nullptr) {
        return inbox;
    }
    // The table opened in the condition is closed by now, which the exclusive opening in
    // add_missing_fields() needs.
    rescue_if_damaged(context, inbox_name);
    if (platform::file_exists(context.folder / inbox_name)) {
        add_missing_fields(context.folder);
    }
    return open_or_renew(context, inbox_name, inbox_structure());
}

std::string random_id() {
    std::random_device random;
    // Four 32-bit numbers of 8 hex digits each fill the 32 characters of MAILID.
    return fmt::format("{:08X}{:08X}{:08X}{:08X}", random(), random(), random(), random());
}

Path seen_list(const Path& folder) { return folder / "MAILSEEN.DAT"; }

std::string seen_list_line(std::string_view server_key, std::string_view account) {
    // The line end stands in front, so that a line cut by a full disk spoils no other.
    return concat(crlf, server_key, " ", upper(trim(account)));
}

}  // namespace zodovez::mailer
