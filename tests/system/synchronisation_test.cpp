/*
 * Lets a company of one head office and its stations exchange changes by mail, and checks which
 * records arrive and that the tables end up alike. The tests change tables or settings directly
 * and then run single branches or whole rounds. What stations change reaches other stations by way
 * of the head office, so some tests need more than one round before they compare. Switches runs
 * its tests once for each direction, with the roles of sender and receiver exchanged.
 */
#include <gmock/gmock.h>

#include "synchronisation/numbers/reservations.h"
#include "synchronisation/stations/station_table.h"
#include "system/exchange.h"

namespace zodovez::test {
namespace {

using namespace synchronisation;
using testing::ElementsAre;

// The branch's own address serves as the new text, so a note shows which branch changed it last.
void change_note(const Branch& branch, std::string_view table, RecordNumber position) {
    open_table(branch, table).update(position, [&](Record& record) {
        edit(branch, record, branch.address, 1);
    });
}

std::vector<std::string> numbers_in(const Path& table) {
    std::vector<std::string> numbers;
    for (const Reservation& reservation : read_reservations(table)) {
        numbers.push_back(reservation.nummer);
    }
    return numbers;
}

TEST(Synchronisation, ChangesOfAllTablesReachEverybodyWithoutEcho) {
    Company company;
    expect_changes_to_reach_everybody(company);
}

class Switches : public testing::TestWithParam<Direction> {
protected:
    // The round after the change lets both sides learn the settings before a test touches any
    // data.
    void pair_with(const std::function<void(Record&)>& settings) {
        company.change_settings(station, settings);
        company.run_round();
    }

    void exchange() {
        company.run(sender);
        company.run(receiver);
    }

    // Compares the whole content of the record, found by table name and EINMALID. A record missing
    // at the receiver becomes an empty entry through the brackets and counts as not arrived, while
    // one missing at the sender throws, since the test itself would then be wrong.
    bool arrived(std::string_view table, RecordNumber position) const {
        const std::string key =
            concat(table, " ", open_table(sender, table).read(position).trimmed("EINMALID"));
        return business_data(receiver)[key] == business_data(sender).at(key);
    }

    // The order of these members matters: sender and receiver are references chosen by outward,
    // and they refer into company and station, which must exist by then.
    const bool outward = GetParam() == Direction::to_station;
    Company company;
    Branch& station = company.open_station("nord");
    Branch& sender = outward ? company.head_office() : station;
    Branch& receiver = outward ? station : company.head_office();
};

// Turns one flag over in each table and looks at a changed and a new record. With NEW turned over,
// the change in DATA004 still arrives but the new record does not; with MOD in DATA007 it is the
// other way round.
TEST_P(Switches, DecideWhichRecordsAreTaken) {
    const struct {
        std::string_view table, turned_over;
        bool booked, changed_arrives, new_arrives;
    } cases[] = {
        {"DATA001", "AKT", false, false, false}, {"DATA004", "NEW", false, true, false},
        {"DATA007", "MOD", false, false, true},  {"DATA010", "GEB", false, false, false},
        {"DATA011", "GEB", true, true, true},    {"DATA300", "GEB", false, false, false},
    };
    pair_with([&](Record& row) {
        for (const auto& c : cases) {
            const auto field =
                setting_field(*find_exchanged_table(c.table), GetParam(), c.turned_over);
            // The flag is turned over rather than set, so the result shows its effect whatever
            // value it had before.
            row.set_logical(field, !row.logical(field));
        }
    });
    for (const auto& c : cases) {
        // Invented records with an even ordinal are booked.
        change_note(sender, c.table, c.booked ? 1 : 2);
        Table table = open_table(sender, c.table);
        // Ordinal 1000 is even and gives a booked record, 1001 an open one. In the same way record
        // 1 is booked and record 2 is not.
        table.append(sample::invented_record(table, c.booked ? 1000 : 1001));
    }
    exchange();
    for (const auto& c : cases) {
        EXPECT_EQ(arrived(c.table, c.booked ? 1 : 2), c.changed_arrives) << c.table;
        // The new record was appended, so its position is the number of records in the sender's
        // table.
        EXPECT_EQ(arrived(c.table, open_table(sender, c.table).record_count()), c.new_arrives)
            << c.table;
    }
}

TEST_P(Switches, StockStaysByTheFlagOfTheOppositeDirection) {
    pair_with([&](Record& row) { row.set_logical(outward ? "RCHBESTAND" : "HCHBESTAND", true); });
    open_table(sender, "DATA003").update(1, [](Record& article) {
        article.set_number("BESTAND", 4711);
        article.set_number("VKNETTO1", 12.5);
    });
    // Read before the exchange, as the value that has to survive it. The new price in the same
    // record must arrive all the same, which proves that the record itself was taken.
    const double stock = open_table(receiver, "DATA003").read(1).number("BESTAND");
    exchange();

    const Record article = open_table(receiver, "DATA003").read(1);
    EXPECT_EQ(article.number("VKNETTO1"), 12.5);
    EXPECT_EQ(article.number("BESTAND"), stock);
}

TEST_P(Switches, InactiveStationExchangesNothing) {
    pair_with([](Record& row) { row.set_logical("AKTIV", false); });
    change_note(sender, "DATA001", 1);
    exchange();
    EXPECT_FALSE(arrived("DATA001", 1));
}

INSTANTIATE_TEST_SUITE_P(Synchronisation, Switches,
                         testing::Values(Direction::to_station, Direction::to_head_office),
                         [](const auto& test) {
                             return test.param == Direction::to_station ? "Outward" : "Inward";
                         });

// All 600 articles are changed at one station, so that they do not fit into one or two mails. The
// last one is looked at by itself, since it would be missing if a package at the end were lost.
TEST(Synchronisation, LargeTableTravelsInSeveralPackages) {
    Company company({.articles = 600});
    Branch& head = company.head_office();
    Branch& north = company.open_station("nord");
    Branch& south = company.open_station("sued");
    company.run_round();
    {
        Table articles = open_table(north, "DATA003");
        for (RecordNumber position = 1; position <= articles.record_count(); ++position) {
            articles.update(position, [&](Record& record) { edit(north, record, "teurer", 0); });
        }
    }
    company.run(north);
    EXPECT_GT(company.waiting_mails(head), 2U);
    company.run_round();
    // One more round, for the way from the head office on to the other station.
    company.run_round();

    expect_in_step(north, head);
    expect_in_step(south, head);
    EXPECT_EQ(before(open_table(south, "DATA003").read(600).text("ARTNOTIZEN"), crlf), "teurer");
}

// Follows the numbers through reserving, using and giving back. A number may never be held by both
// stations, which run_rounds checks after each of its rounds.
TEST(Synchronisation, NumbersAreReservedUsedAndReturned) {
    Company company;
    Branch& head = company.head_office();
    Branch& north = company.open_station("nord");
    Branch& south = company.open_station("sued");
    const auto reserve = [&](const Branch& station, int count) {
        company.change_settings(station, [&](Record& row) {
            row.set_logical("HD001_NKR", true);
            // Counting goes on from here, so the first number to be reserved is 10021.
            row.set_text("HD001_ABN", "10020");  // the last customer's number
            row.set_number("HD001_ANZ", count);
        });
    };
    const auto held_by = [](const Branch& s) { return numbers_in(s / "DATEN\\TANREM.DBF"); };
    const auto run_rounds = [&](int rounds) {
        while (rounds-- > 0) {
            company.run_round();
            for (const std::string& number : held_by(north)) {
                EXPECT_THAT(held_by(south), testing::Not(testing::Contains(number)));
            }
        }
    };
    reserve(north, 3);
    reserve(south, 2);
    run_rounds(1);
    EXPECT_THAT(held_by(north), ElementsAre("10021", "10022", "10023"));
    EXPECT_THAT(held_by(south), ElementsAre("10024", "10025"));

    const auto add_customer = [&](std::size_t ordinal) {
        Table customers = open_table(north, "DATA001");
        Record customer = sample::invented_record(customers, ordinal);
        customer.set_text("KUNDNR", held_by(north).front());
        customer.set_blank("EINMALID");
        customers.append(customer);
    };
    add_customer(1000);
    run_rounds(2);
    // The new customer used up 10021. To hold three again, the station gets the next number that
    // nobody has, and that is 10026, because the other one holds 10024 and 10025.
    EXPECT_THAT(held_by(north), ElementsAre("10022", "10023", "10026"));

    // Numbers that a station gives back travel with its next records.
    reserve(north, 1);
    run_rounds(1);
    // This change gives the station a record to send, and the numbers it no longer needs go with
    // it.
    change_note(north, "DATA001", 1);
    run_rounds(2);
    // The station held two numbers and now wants four. It gets 10023 and 10026, which the other
    // one gave back, before any new number is used.
    reserve(south, 4);
    run_rounds(2);
    EXPECT_THAT(held_by(north), ElementsAre("10022"));
    EXPECT_THAT(held_by(south), testing::UnorderedElementsAre("10023", "10024", "10025", "10026"));
    expect_in_step(south, head);
}

// The first change is sent while the station's address is mistyped, and the second is made after
// that run and still unsent when the address is put right. Both must arrive.
TEST(Synchronisation, NewAddressKeepsWaitingPackagesAndUnsentChanges) {
    Company company;
    Branch& head = company.head_office();
    Branch& north = company.open_station("nord");
    company.run_round();

    // The address changes in the settings and in the Branch, because helpers such as change_note
    // read it from there.
    const auto move_to = [&](const std::string& address) {
        company.change_settings(north, [&](Record& row) { row.set_text("EMAILADR", address); });
        north.address = address;
    };
    const std::string real_address = north.address;
    change_note(head, "DATA001", 1);
    move_to("vertippt@example.org");
    company.run(head);
    change_note(head, "DATA001", 2);
    move_to(real_address);

    company.run_round();
    company.run_round();
    expect_in_step(north, head);
}

// One station hears of the new address in a round before the head office moves. The other gets it
// set after that round and then loses its settings table, so it cannot know the address from its
// own files.
TEST(Synchronisation, StationsFollowTheHeadOfficeToANewAddress) {
    Company company;
    Branch& head = company.head_office();
    Branch& told = company.open_station("nord");
    Branch& reset = company.open_station("sued");
    company.run_round();

    const auto name_new_address = [](Record& row) {
        row.set_text("REM_EMAILT", "neu@example.org");
    };
    company.change_settings(told, name_new_address);
    company.run_round();

    company.change_settings(reset, name_new_address);
    const Path accounts = head.context.windows.folder / "JOXMAIL.INI";
    // From here on the head office's account carries the new address.
    platform::write_file(
        accounts, replace_all(platform::read_file(accounts), head.address, "neu@example.org"));
    // The table and its memo file belong together, so both are removed.
    platform::remove_file(reset / "DATEN\\SYNCSET.DBF");
    platform::remove_file(reset / "DATEN\\SYNCSET.FPT");

    change_note(told, "DATA001", 1);
    change_note(reset, "DATA001", 2);
    for (int round = 0; round < 3; ++round) {
        company.run_round();
    }
    expect_in_step(told, head);
    expect_in_step(reset, head);
}

}  // namespace
}  // namespace zodovez::test
