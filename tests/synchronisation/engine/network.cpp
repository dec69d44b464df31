/*
 * Runs a head office and its stations against one shared post office, so that a test can follow a
 * change from site to site. The constructor makes an empty office for each site, enters the
 * stations at 'H' and runs every site once. A test then changes tables, lets the sites run in the
 * order it chooses, and compares their customers and numbers. Mail can be held back between runs
 * to arrive out of order.
 */
#include "network.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/file_system.h"
#include "sample/office.h"
#include "synchronisation/numbers/reservations.h"
#include "synchronisation/relayfield/remote.h"
#include "synchronisation/relayhub/server.h"
#include "synchronisation/stations/station_table.h"

namespace zodovez::synchronisation {
namespace {

Record station_row(char name) {
    Record row(create_ini_kette());
    row.set_logical("AKTIV", true);
    row.set_text("BEZEICH", fmt::format("Filiale {}", name));
    row.set_text("EMAILADR", Network::address(name));
    row.set_text("REM_EMAILT", Network::address('H'));
    row.set_text("REM_FEHLER", Network::address('X'));
    // Four prefixes by three suffixes switch on twelve fields, from HD001_AKT to RD010_MOD.
    for (const char* prefix : {"HD001_", "RD001_", "HD010_", "RD010_"}) {
        for (const char* suffix : {"AKT", "NEW", "MOD"}) {
            row.set_logical(concat(prefix, suffix), true);
        }
    }
    row.set_logical("HD001_NKR", true);
    row.set_text("HD001_ABN", "500000");
    row.set_number("HD001_ANZ", 3);
    // Comes after the fields are set, as in configure, so that it works on the finished row.
    modify_setupkern(row);
    return row;
}

}  // namespace

Network::Network(std::string_view stations) : stations_(stations) {
    for (const char name : concat("H", stations)) {
        // The site comes into being here; site() only looks it up and throws for a name that was
        // not given.
        test::Site& place = sites_[name];
        place.context.pace = 0;
        sample::make_office(place.context.folder, sample::OfficeSize::empty());
        post.serve(place, name == 'H' ? "Zentrale" : station_account, address(name));
        platform::write_file(place / "JOXMAIL.INI", "[E-Mail-Konto:Remote]\r\n");
    }
    Context& hub = site('H').context;
    platform::write_file(hub.folder / "RELAYDESK.EXE", "");
    write_exchange_account(hub, "Zentrale");
    EXPECT_EQ(start_relayhub(hub), HubStart::no_stations);
    for (const char name : stations) {
        // The order of the rows matters: station_id and configure work out the record number from
        // the letter, 'A' being 1 and 'B' 2. Stations must therefore be named from 'A' on without
        // a gap.
        table('H', "HOSTSET.DBF").append(station_row(name));
    }
    run(concat("H", stations));
}

void Network::settle() {
    for (int round = 0; round < 4; ++round) {
        run(concat(stations_, "H"));
    }
    // The head office ran last in each round, so the stations run once more to fetch what it sent
    // in the fourth.
    run(stations_);
}

std::string Network::station_id(char station) {
    const Table stations = table('H', "HOSTSET.DBF");
    return normalised(stations.read(static_cast<RecordNumber>(station - 'A' + 1)).text("EINMALID"));
}

std::string Network::address(char name) { return concat(lower(name), "@example.org"); }

Table Network::table(char name, std::string_view file, Access access) {
    return Table::open(site(name) / "DATEN" / file, access);
}

void Network::run(std::string_view names) {
    const ResendQuestion ask = [this](std::string_view /*question*/) {
        ++questions;
        return resend;
    };
    for (const char name : names) {
        test::Site& place = site(name);
        // Each start is a minute later than the one before, whichever site it is: the third is at
        // 180,000 ms plus the offset of its site. A site without an offset gets zero.
        place.clock.time = test::TestClock().time.plus_milliseconds(++minutes_ * 60'000 +
                                                                    clock_offsets[name].count());
        if (name == 'H') {
            // A failed assertion leaves run at once, so the sites after this one do not run.
            ASSERT_EQ(start_relayhub(place.context), HubStart::ready);
            server(place.context, ask, limits);
        } else {
            remote(place.context, start_relayfield(place.context).value(), ask, limits);
        }
    }
}

void Network::configure(char station, const std::function<void(Record&)>& change) {
    table('H', "HOSTSET.DBF")
        .update(static_cast<RecordNumber>(station - 'A' + 1), [&](Record& row) {
            change(row);
            modify_setupkern(row);
        });
}

void Network::edit(char name, int customer, std::string_view note) {
    Table customers = table(name);
    Record record = sample::invented_record(customers, static_cast<std::size_t>(customer));
    record.set_text("KUNDNR", std::to_string(customer));
    record.set_text("NOTIZEN", note);
    // Where the EINMALID is already there, only the note changes and the other fields stay as they
    // are.
    if (const auto twin =
            customers.find(*customers.find_tag("EINMALID"), record.text("EINMALID"))) {
        customers.update(twin->position(), [&](Record& row) { row.set_text("NOTIZEN", note); });
    } else {
        customers.append(record);
    }
}

std::string Network::notes(char name) {
    const Table customers = table(name);
    EXPECT_EQ(customers.check_indexes(), std::vector<std::string>{});
    // Sorted as text, so the order of the records does not matter and "10=a" comes before "2=b". A
    // customer held twice shows up twice.
    std::multiset<std::string> notes;
    for (const Record& customer : customers.records()) {
        notes.insert(concat(customer.trimmed("KUNDNR"), "=", customer.text("NOTIZEN")));
    }
    return join(notes, " ");
}

std::set<std::string> Network::numbers(char name, std::string_view file) {
    std::set<std::string> held;
    for (const Reservation& row : read_reservations(site(name) / "DATEN" / file)) {
        held.insert(row.nummer);
    }
    return held;
}

void Network::delay(char name) {
    // Empties the mailbox; a second delay adds to the mail already held back.
    const auto mails = std::exchange(mailbox(name), {});
    late_[name].insert(late_[name].end(), mails.begin(), mails.end());
}

void Network::deliver_late(char name) {
    const auto mails = std::exchange(late_[name], {});
    mailbox(name).insert(mailbox(name).end(), mails.begin(), mails.end());
}

}  // namespace zodovez::synchronisation
