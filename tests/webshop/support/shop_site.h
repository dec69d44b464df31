#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sample/office.h"
#include "sample/shop.h"
#include "support/mail/post_office.h"
#include "support/site.h"
#include "webshop/schedule.h"
#include "webshop/tables.h"

namespace zodovez::test {

using FieldTexts = std::vector<std::pair<std::string, std::string>>;

/// The rows of a table that are not deleted, with their memos.
std::vector<Record> rows_of(const Path& table);
/// One field of each of those rows, trimmed.
std::vector<std::string> column_of(const Path& table, std::string_view field);

/// An installation with the sample shop and a running orderpost, whose mailer a post office plays.
class ShopSite : public Site {
public:
    explicit ShopSite(const sample::OfficeSize& size = sample::OfficeSize::empty());

    /// Starts orderpost anew.
    void restart();
    /// Puts a mail into the order mailbox.
    void receive(const sample::ShopMail& mail, std::string attachments = {});
    void cycle() { schedule->bestell_abruf(true); }

    /// Changes the row of SETUP2.DBF.
    void configure(const std::function<void(Record&)>& change);
    /// Appends an order of a customer at home who pays in advance for one hammer, with these
    /// changes.
    void add_order(const FieldTexts& changes = {});
    /// Keeps the table in use, as the invoicing application would.
    Table hold(std::string_view table, Access access = Access::exclusive) const;

    std::vector<Record> orders() const { return rows_of(*this / webshop::orderdbf); }
    std::vector<std::string> orders(std::string_view field) const;
    std::vector<std::string> archive(std::string_view field) const;
    /// The recipients of all mail that was sent, in order.
    std::vector<std::string> recipients() const;
    bool has(std::string_view file) const;
    std::string read(std::string_view file) const;

    PostOffice post;
    std::vector<webshop::Light> lights;
    std::optional<webshop::Shop> shop;
    std::optional<webshop::Schedule> schedule;
};

}  // namespace zodovez::test
