// A day at a small tool dealer's, played with the real programs: demo PROGRAMS FOLDER

#include <fmt/format.h>

#include <cstdio>

#include "base/decimal.h"
#include "base/text.h"
#include "common/files.h"
#include "common/waits.h"
#include "datanorm/import.h"
#include "mailer/queue/inbox.h"
#include "mailer/queue/queue.h"
#include "platform/file_system.h"
#include "sample/company/setup.h"
#include "sample/datanorm.h"
#include "sample/demo/computer.h"
#include "sample/installation.h"
#include "sample/office.h"
#include "sample/shop.h"
#include "synchronisation/stations/station_table.h"
#include "webshop/shop.h"
#include "webshop/tables.h"

namespace zodovez::sample {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view articles = "DATEN\\DATA003.DBF";
constexpr std::string_view customers = "DATEN\\DATA001.DBF";
constexpr std::string_view order_address = "bestellungen@werkzeug-winter.example";
constexpr std::string_view buyer_address = "anna@beispiel.example";
// Writing the files and checking the imported prices both use this one list; with two different
// lists the expected cents would not match.
constexpr PriceList price_list{.articles = 500};

template <class... Values>
void say(fmt::format_string<Values...> format, Values&&... values) {
    // Texts are held in code page 1252 and turned into UTF-8 only here. The flush shows a heading
    // before the programs of that step start.
    std::puts(to_utf8(fmt::format(format, std::forward<Values>(values)...)).c_str());
    std::fflush(stdout);
}

/// The record with that key number, read from a table whose tags are all right.
Record read_back(const Computer& computer, std::string_view file, std::string_view number) {
    const Table table = computer.open(file);
    require(table.check_indexes().empty(), concat("right tags in ", table.path().text()));
    // The first tag has to be the one on the key number, as it is in the layouts of articles and
    // customers.
    auto record = table.find(table.tags().front(), std::string(number));
    require(record.has_value(), concat(number, " in ", table.path().text()));
    return *record;
}

void show_price_list_at(const Computer& computer) {
    // Checks every 50th article: with 500 articles these are the ordinals 0, 50 and so on up to
    // 450, ten in all.
    for (std::size_t ordinal = 0; ordinal < price_list.articles; ordinal += 50) {
        const ListedArticle listed = listed_article(ordinal, price_list);
        const Record article = read_back(computer, articles, listed.number);
        const std::string price = decimal_text(article.number("VKNETTO1"), 2);
        // Both prices are compared as text with two decimals, so tiny differences between binary
        // fractions do not count: 1250 cents become 12.5 and then "12,50".
        require(price == decimal_text(static_cast<double>(listed.cents) / 100, 2),
                concat("the list price of ", listed.number, ", not ", price));
        if (ordinal == 0) {
            say("   {:<9} {} articles, among them {} \"{}\" at {} EUR", computer.name(),
                computer.open(articles).record_count(), listed.number, article.trimmed("ARTZEILE2"),
                price);
        }
    }
}

// Four computers and the steps of the day. The steps must run in the order in which `play` calls
// them, since each builds on what the earlier ones left in the tables: without the pairing, for
// instance, no article would reach a branch. The computers have one root and so exchange their
// mail through one folder.
class Demo {
public:
    Demo(const Path& root, const Path& programs)
        : root_(root),
          head_(root, programs, "zentrale"),
          north_(root, programs, "nord"),
          south_(root, programs, "sued"),
          world_(root, programs, "internet") {}

    void pair_the_branches() {
        say("1. The head office enters two branches and mails them their settings.");
        head_.add_account("Abgleich", head_.address());
        // The shop's order is sent to this account's address in the last step, so the account has
        // to exist before orderpost runs.
        head_.add_account(webshop::mailerkontoname, order_address);
        synchronisation::create_host_db(head_.context());
        synchronisation::write_exchange_account(head_.context(), "Abgleich");
        for (Computer* branch : {&north_, &south_}) {
            enter_station(head_.context(), branch->name(), branch->address(), head_.address());
            branch->add_account("REMOTE", branch->address());
        }
        // The branches have only a mail account so far. In this round the head office mails the
        // settings and each branch takes them over.
        synchronise();
        for (const Computer* branch : {&north_, &south_}) {
            // The branch was never told this address directly, so finding it in the first record
            // proves that the settings came by mail.
            const std::string partner =
                branch->open("DATEN\\SYNCSET.DBF").read(1).trimmed("REM_EMAILT");
            say("   {:<9} reports to {}", branch->name(), partner);
            require(partner == head_.address(), "the head office's address");
        }
    }

    void import_a_price_list() {
        say("\n2. normbridge imports a supplier's Datanorm price list of {} articles.",
            price_list.articles);
        // The block ends the import, and with it the hold on its tables, before the prices are
        // read back.
        const DatanormFiles files = write_datanorm_files(root_ / "preisliste", price_list);
        {
            datanorm::Dialogs unattended;
            auto import = datanorm::Import::dn5(head_.context(), unattended);
            // The chain stops at the first step that fails, so nothing is transferred unless all
            // three files were read. 70001 is the number that `invented_record` gives to the first
            // supplier.
            require(import && import->choose_supplier("70001") &&
                        import->read_articles(files.articles) &&
                        import->read_product_groups(files.product_groups) &&
                        import->read_discount_groups(files.discount_groups) &&
                        import->transfer() == datanorm::Outcome::done,
                    "the import to succeed");
        }
        // The import runs inside the demo and not through `Computer::run`, which would have looked
        // at the logs itself.
        head_.require_clean_logs();
        show_price_list_at(head_);
    }

    void send_the_articles() {
        say("\n3. relayhub mails the new articles, and relayfield applies them at each branch.");
        // One round is enough, because the hub sends before the branches fetch.
        synchronise();
        show_price_list_at(north_);
        show_price_list_at(south_);
    }

    void enter_a_customer() {
        say("\n4. A customer entered in the north reaches the head office and the south.");
        constexpr auto company = "Tischlerei Böttcher"_1252;
        {
            // The table is closed at the end of this block, so the new record is complete before
            // relayfield looks for it.
            Table table = north_.open(customers);
            Record customer = table.blank_record();
            customer.set_text("KUNDNR", "20001");
            customer.set_text("FIRMA", company);
            customer.set_text("ORT", "Lübeck"_1252);
            table.append(customer);
        }
        // The north has to send first. If it sent only within the first round, the hub would
        // already have run, would merge the record in the second round and would not have passed
        // it on by the end.
        north_.run("RELAYFIELD.EXE");
        // The head office merges the record in one run and passes it on in the next.
        synchronise();
        // In this round the hub passes the record on, and the south, which runs after it, applies
        // it.
        synchronise();
        for (const Computer* computer : {&north_, &head_, &south_}) {
            const Record customer = read_back(*computer, customers, "20001");
            say("   {:<9} customer 20001 is {}, {}", computer->name(), customer.trimmed("FIRMA"),
                customer.trimmed("ORT"));
            require(customer.trimmed("FIRMA") == company, company);
        }
    }

    void take_an_order() {
        say("\n5. The web shop mails an order; orderpost books and confirms it.");
        const ShopMail mail = plain_order_mail();
        world_.add_account("Shop", mail.from);
        mailer::IdJournal ids(world_.context());
        // This only queues the mail on the shop's computer; the run of the mailer below puts it
        // into the post, where orderpost can find it.
        mailer::mailgo(world_.context(), ids,
                       {"Shop", std::string(order_address), "", mail.subject, mail.text});
        world_.run("MAILER.EXE");
        run_orderpost_for_one_order();

        const Table orders = head_.open(webshop::orderdbf);
        const Record order = orders.read(1);
        const std::string sum = decimal_text(order.number("SUMAUFTRAG"), 2);
        say("   {:<9} ORDER.DBF has the order of {} {} for {} EUR", head_.name(),
            order.trimmed("VORNAME"), order.trimmed("NAME"), sum);
        // Exactly one order is expected, so a mail booked twice fails here too.
        require(orders.record_count() == 1 && sum == "84,60", "one order of 84,60 EUR");
        show_the_confirmation();
    }

private:
    // The hub goes first, so what it sends arrives at both branches in the same round. What a
    // branch sends waits in the post for the hub's next run.
    void synchronise() {
        head_.run("RELAYHUB.EXE");
        north_.run("RELAYFIELD.EXE");
        south_.run("RELAYFIELD.EXE");
    }

    /// orderpost never ends by itself, so it is stopped in a pause between two cycles.
    void run_orderpost_for_one_order() {
        Context& context = head_.context();
        // Waits until the file holds exactly this text, at most 3000 times 20 ms, which is about a
        // minute. The file is read once more at the end, so the result tells what it holds then
        // and not why the loop ended.
        const auto comes_to_say = [&](std::string_view file, std::string_view text) {
            for (int tries = 0; tries < 3000 && readdat(context.folder / file) != text; ++tries) {
                wait_for_others(context, 20ms);
            }
            return readdat(context.folder / file) == text;
        };
        platform::Command command = command_for(context, "ORDERPOST.EXE");
        command.output = context.drive_c.for_writing("OUTPUT.TXT");
        auto orderpost = platform::Process::start(command);
        const bool booked = comes_to_say("STATUS.TXT", "0/1");
        // STOP.INF asks for the pause, and OK.INF answers that it has been reached. Stopping the
        // process before that answer could cut a cycle in half.
        platform::write_file(context.folder / "STOP.INF", "");
        const bool paused = comes_to_say("OK.INF", "OK");
        // The process is stopped even when a wait has failed; the checks that may throw come
        // afterwards, so that no orderpost is left running.
        orderpost.kill();
        // Both files go, so that a later start by hand finds neither an old request nor an old
        // answer.
        delete_file(context, context.folder / "STOP.INF");
        delete_file(context, context.folder / "OK.INF");
        head_.require_clean_logs();
        require(booked && paused, "orderpost to book the order and then to pause");
    }

    // The computer that sent the order now plays the buyer as well: it gets a second account,
    // queues a fetch for it and runs the mailer, and only then is there a mail to read.
    void show_the_confirmation() {
        world_.add_account("Kundin", buyer_address);
        mailer::queue_fetch(world_.context(), "Kundin");
        world_.run("MAILER.EXE");
        const auto mail = mailer::Inbox(world_.context(), "Kundin").lese_mail();
        require(mail && contains(mail->message, "84,60"), "a confirmation with the sum");
        say("   {} has the mail \"{}\":\n", buyer_address, mail->betreff);
        for (const std::string_view line : split(mail->message, crlf)) {
            say("   | {}", line);
        }
    }

    Path root_;
    Computer head_;
    Computer north_;
    Computer south_;
    Computer world_;
};

void play(const Path& programs, const Path& root) {
    // Everything below this folder is deleted, and this must happen before the computers are made:
    // accounts are appended to their file, so leftovers would appear twice.
    require(platform::remove_tree(root), "to be able to remove the last demo");
    Demo demo(root, programs);
    demo.pair_the_branches();
    demo.import_a_price_list();
    demo.send_the_articles();
    demo.enter_a_customer();
    demo.take_an_order();
    say("\nAll is as it should be. Try a program by hand, such as: ./run start normbridge");
}

}  // namespace
}  // namespace zodovez::sample

// Takes two arguments after the program's name, hence three in all. The first check that fails
// throws past all later steps and ends here with its message and exit code 1, so a script can tell
// the outcome.
int main(int argc, char** argv) {
    using namespace zodovez;
    try {
        sample::require(argc == 3, "the folder of the programs and a folder for the demo");
        sample::play(Path::from_utf8(argv[1]), Path::from_utf8(argv[2]));
        return 0;
    } catch (const std::exception& error) {
        sample::say("The demo failed: {}", error.what());
        return 1;
    }
}
