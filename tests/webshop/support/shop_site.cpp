/*
 * Builds an installation with sample data in which a test plays both the customers and the other
 * programs. receive() fills the mailbox, cycle() lets the schedule work on it, and the tables, the
 * sent mail and the lights show the outcome. The shop and its schedule live in this process and
 * can be replaced by restart(), while files, mailboxes and lights stay.
 */
#include "webshop/support/shop_site.h"

#include "base/text.h"
#include "platform/file_system.h"

namespace zodovez::test {
namespace {

constexpr std::string_view order_mailbox = "bestellungen@werkzeug-winter.example";

}  // namespace

std::vector<Record> rows_of(const Path& table) {
    const Table open_table = Table::open(table, Access::read_only);
    std::vector<Record> rows;
    for (const Record& row : open_table.records()) {
        // Memos are loaded while the table is still open, as the copies outlive it.
        rows.emplace_back(row).load_memos();
    }
    return rows;
}

std::vector<std::string> column_of(const Path& table, std::string_view field) {
    std::vector<std::string> column;
    for (const Record& row : rows_of(table)) {
        column.push_back(row.trimmed(field));
    }
    return column;
}

ShopSite::ShopSite(const sample::OfficeSize& size) {
    context.log.style = webshop::orderpost_log;
    sample::make_office(context.folder, size);
    sample::make_shop(context.folder);
    // The sample data and the mailbox have to be in place before restart() builds the shop on
    // them.
    post.serve(*this, webshop::mailerkontoname, order_mailbox);
    restart();
}

void ShopSite::restart() {
    shop.emplace(context);
    webshop::readmail(*shop);
    // The schedule is bound to *shop, so it is made anew after the shop. lights is not cleared and
    // goes on across restarts.
    schedule.emplace(*shop, [this](webshop::Light light) { lights.push_back(light); });
}

void ShopSite::receive(const sample::ShopMail& mail, std::string attachments) {
    post.mailbox(order_mailbox)
        .push_back({mail.from, mail.subject, mail.text, std::move(attachments)});
}

void ShopSite::configure(const std::function<void(Record&)>& change) {
    // Takes the table exclusively until the method ends, so a test must not hold it at the same
    // time.
    Table settings = hold(webshop::setup2dbf);
    update_row(settings, 1, change);
}

void ShopSite::add_order(const FieldTexts& changes) {
    Table table = hold(webshop::orderdbf, Access::shared);
    // MAILINHALT takes the number of records so far, so orders differ in it: the first in an empty
    // table gets "0", the next "1".
    const FieldTexts usual = {{"DATUM", "01.01.2024"},
                              {"UHRZEIT", "00:00"},
                              {"NAME", "Muster"},
                              {"PLZ", "12345"},
                              {"ORT", "Neustadt"},
                              {"EMAIL", "muster@beispiel.example"},
                              {"ZAHLART", "Vorkasse"},
                              {"BESTDATEN", "artnrWZ-100#1;"},
                              {"MAILINHALT", std::to_string(table.record_count())}};
    Record order = table.blank_record();
    // The changes come second and so override the usual values. They may also name fields that
    // have none.
    for (const FieldTexts& texts : {usual, changes}) {
        for (const auto& [field, text] : texts) {
            order.set_text(field, text);
        }
    }
    append_row(table, order);
}

Table ShopSite::hold(std::string_view table, Access access) const {
    // The table stays in use as long as the result lives, so a caller has to keep it in a
    // variable.
    return Table::open(*this / table, access);
}

std::vector<std::string> ShopSite::orders(std::string_view field) const {
    return column_of(*this / webshop::orderdbf, field);
}

std::vector<std::string> ShopSite::archive(std::string_view field) const {
    return column_of(*this / webshop::archive_table, field);
}

std::vector<std::string> ShopSite::recipients() const {
    std::vector<std::string> addresses;
    for (const mailer::OutgoingMail& mail : post.sent) {
        addresses.push_back(mail.to);
    }
    return addresses;
}

bool ShopSite::has(std::string_view file) const { return platform::file_exists(*this / file); }

std::string ShopSite::read(std::string_view file) const {
    return platform::read_file_if_present(*this / file);
}

}  // namespace zodovez::test
