#pragma once

#include <gtest/gtest.h>

#include "base/text.h"
#include "platform/file_system.h"
#include "support/company/company.h"

// The work of the invoicing application's users, and what the exchange must make of it.

namespace zodovez::test {

/// Writes the note into the record's memos and, for a document, gives it that many line items.
inline void edit(const Site& site, Record& record, std::string_view note, std::size_t lines) {
    for (const Field& field : record.structure().fields()) {
        if (field.type == FieldType::memo) {
            record.set_text(field, concat(note, "\r\nmit Gruß"_1252, std::string(700, '!')));
        }
    }
    if (record.structure().fields()[1].name.ends_with("EDATUM")) {
        sample::write_line_items(site.context.folder, record, lines);
    }
}

/// In each of the thirteen tables, changes the record at `position` and adds one.
inline void work_on_all_tables(const Branch& branch, RecordNumber position) {
    for (const std::string_view name : sample::table_names) {
        Table table = open_table(branch, name);
        table.update(position, [&](Record& record) { edit(branch, record, branch.address, 5); });
        Record added = sample::invented_record(table, 1000 + position);
        edit(branch, added, "neu", 2);
        table.append(added);
    }
}

/// The names of the records and line-item files in which two branches differ.
inline std::vector<std::string> differences(const Site& a, const Site& b) {
    auto first = business_data(a);
    auto second = business_data(b);
    std::vector<std::string> names;
    for (const auto& [name, content] : second) {
        first.try_emplace(name);
    }
    for (const auto& [name, content] : first) {
        if (content != second[name]) {
            names.push_back(name);
        }
    }
    return names;
}

inline void expect_in_step(const Branch& station, const Site& head_office) {
    EXPECT_EQ(differences(station, head_office), std::vector<std::string>{}) << station.address;
    for (const std::string_view name : sample::table_names) {
        for (const Site* site : std::initializer_list<const Site*>{&station, &head_office}) {
            EXPECT_EQ(open_table(*site, name).check_indexes(), std::vector<std::string>{}) << name;
        }
    }
}

/// Pairs two stations, and follows changes of all tables from each side to both others.
inline void expect_changes_to_reach_everybody(Company& company) {
    using platform::folder_exists;
    Branch& head = company.head_office();
    Branch& north = company.open_station("nord");
    Branch& south = company.open_station("sued");
    company.run_round();
    EXPECT_TRUE(platform::file_exists(north / "DATEN\\SYNCSET.DBF"));

    work_on_all_tables(north, 1);
    const auto worked = business_data(north);
    company.run(north);
    company.run(head);
    expect_in_step(north, head);
    EXPECT_TRUE(business_data(head) == worked);

    company.run_round();
    expect_in_step(south, head);
    // A package with records would wait in these folders for its acknowledgement.
    EXPECT_FALSE(folder_exists(head / "SYNCMAST\\NORD_EXAMPLE_ORG")) << "echo to the sender";
    EXPECT_FALSE(folder_exists(south / "SYNCDATA")) << "echo to the head office";

    work_on_all_tables(head, 2);
    work_on_all_tables(south, 3);
    for (int round = 0; round < 4; ++round) {
        company.run_round();
    }
    expect_in_step(north, head);
    expect_in_step(south, head);
    EXPECT_EQ(open_table(north, "DATA010").record_count(), sample::OfficeSize{}.documents + 3);
    EXPECT_EQ(before(open_table(north, "DATA001").read(2).text("NOTIZEN"), crlf), head.address);
    EXPECT_EQ(before(open_table(north, "DATA001").read(3).text("NOTIZEN"), crlf), south.address);
    for (const Path& folder : {head / "SYNCMAST", head / "SYNCHOST", north / "SYNCDATA",
                               north / "SYNCREMO", south / "SYNCDATA", south / "SYNCREMO"}) {
        EXPECT_FALSE(folder_exists(folder)) << folder.utf8();
    }
}

}  // namespace zodovez::test
