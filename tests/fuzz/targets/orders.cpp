/*
 * Feeds order mails to the webshop at two depths. The extraction target reads one text with three
 * sets of rules and then prepares it as a mail from two marketplace senders, all on one site that
 * is set up once. The order target restores its site for each input, delivers a single mail and
 * runs a full cycle, after which it looks at the log, the archive and the orders.
 */
#include "base/text.h"
#include "fuzz/targets/harness.h"
#include "fuzz/targets/targets.h"
#include "platform/file_system.h"
#include "webshop/extraction/extraction.h"
#include "webshop/intake/mail_text.h"
#include "webshop/support/shop_site.h"

namespace zodovez::fuzz {
namespace {

using namespace webshop;

/// The input is the text of an order mail, which is read by three kinds of rules, and reworded as a
/// marketplace's notification.
class ExtractionTarget final : public Target {
public:
    ExtractionTarget() {
        // These lines must be in the file before the setup and the rules are loaded below. The two
        // addresses are the senders that feed uses.
        platform::append_to_file(site_ / "WEBSHOP.INI",
                                 "[Marktplatz]\r\nArtikelende=item@m.example\r\n"
                                 "Transaktionsende=end@m.example\r\n");
        lade_setup2(*site_.shop);
        const ExtractionRules by_labels = load_extraction_rules(site_.context.folder);
        rules_ = {by_labels, by_blocks(), by_lines()};
    }

    void feed(std::string_view input) override {
        for (const ExtractionRules& rules : rules_) {
            // Warnings are cleared for each set of rules, or one left by an earlier set would pass
            // as the explanation of a later refusal.
            site_.ui = {};
            const auto order = kern_bestellung(*site_.shop, rules, structure_, input, "a@b.de");
            require(order || !site_.ui.warnings.empty(), "a refusal is explained");
        }
        for (const char* sender : {"item@m.example", "end@m.example"}) {
            // The part before the first carriage return also goes in by itself: "Order\r\nText"
            // gives "Order", next to the whole input.
            prepare_mail(*site_.shop,
                         {sender, std::string(before(input, "\r")), std::string(input)});
        }
    }

private:
    static ExtractionRules by_blocks() {
        return {.fields = {{"ORT", true, {.zeilenan = "Ort:", .markers = {"Ort:", ""}}}},
                .articles = {.zeilenerke = "Artikel",
                             .artnr = {":", "~"},
                             .menge = {"Menge:", "~"},
                             .preis = {"Preis:", "~"}},
                .artkonvert = true};
    }

    // Fills other members than by_blocks does: NAME and DATUM go by a number in zeile, VKOSTEN by
    // its markers alone, and the articles by positionab instead of zeilenerke.
    static ExtractionRules by_lines() {
        return {.fields = {{"NAME", true, {.zeile = 1}},
                           {"DATUM", true, {.zeile = 2}},
                           {"VKOSTEN", true, {.markers = {"(", ")"}}}},
                .articles = {.positionab = 3,
                             .artnr = {"#", " "},
                             .menge = {"*", " "},
                             .preis = {"=", ""},
                             .artbe = {"<", ">"}}};
    }

    test::ShopSite site_;
    Structure structure_ = sample::order_structure();
    std::vector<ExtractionRules> rules_;
};

/// The input holds a mail's attachments, behind a file whose name is its subject and whose content
/// is its text. It goes through a whole cycle: intake, booking and confirmation.
class OrderTarget final : public Target {
public:
    void feed(std::string_view input) override {
        // Snapshot::restore demands that no file of the site is open, so the objects that may hold
        // some go first.
        site_.schedule.reset();
        site_.shop.reset();
        snapshot_.restore();
        // Restoring doesn't reach these lists, so mails of the last input would otherwise mix with
        // those of this one.
        site_.post.sent.clear();
        site_.post.fetched.clear();
        site_.lights.clear();
        // The input itself chooses between the two kinds of site. The file has to be there before
        // the restart.
        if (!contains(input, "Bestellung")) {
            platform::write_file(site_ / "WEXOMAIL.EXE", "");  // bounces count in-house only
        }
        site_.restart();

        const std::vector<mailer::Attachment> files = files_in(input);
        // The first file gives subject and text, the others the attachments. With one file alone
        // the span behind it is empty.
        site_.receive({std::string(sample::shop_sender), files.front().name, files.front().bytes},
                      mailer::pack_attachments(std::span(files).subspan(1)));
        site_.cycle();
        require_no_surprise(site_);
        // One mail was delivered to a restored site, so exactly one must be archived: 0 would mean
        // that it is stuck, 2 that it was taken twice.
        require(site_.archive("BETREFF").size() == 1,
                concat("no mail stays in the inbox\n", site_.logged()));
        require(site_.orders().size() <= 1, "a mail gives one order at most");
    }

private:
    test::ShopSite site_;
    // Must stay below site_, as members are built in this order and the snapshot reads the
    // finished site.
    Snapshot snapshot_{site_};
};

}  // namespace

std::unique_ptr<Target> extraction_target() { return std::make_unique<ExtractionTarget>(); }
std::unique_ptr<Target> order_target() { return std::make_unique<OrderTarget>(); }

}  // namespace zodovez::fuzz
