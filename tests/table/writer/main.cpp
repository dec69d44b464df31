#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/file_system.h"
#include "table/table.h"

// Writes to PARTS.DBF in its working folder, for the tests that need a process of its own.

namespace zodovez {
namespace {

const Path parts = Path::from_utf8("PARTS.DBF");
const Path copy_of_parts = Path::from_utf8("KOPIE.DBF");
const Structure structure{Field::text("NR", 12), Field::number("PREIS", 8, 2),
                          Field::memo("NOTIZ")};

Record part(const std::string& number) {
    Record record(structure);
    record.set_text("NR", number);
    record.set_text("NOTIZ", "Notiz zu " + number);
    return record;
}

Table open_with_index(Access access) {
    Table table = Table::open(parts, access);
    table.use_index(Path::from_utf8("FREI.NDX"), "NR");
    return table;
}

void raise_price(Record& record) { record.set_number("PREIS", record.number("PREIS") + 1); }

/// Appends singly and in batches, renames what it appended, and counts up the first record.
void compete(const std::string& name, int rounds) {
    Table table = open_with_index(Access::shared);
    for (int round = 0; round < rounds; ++round) {
        const std::string number = fmt::format("{}-{}", round, name);
        const RecordNumber position = table.append(part("neu")).value();
        // Enough keys for the check before the memos to enter them ahead of the write, which
        // another writer's commit in between must undo.
        std::vector<Record> batch;
        for (const char letter : std::string_view("abcdefghijkl")) {
            batch.push_back(part(number + letter));
        }
        table.append_all(batch);
        while (!table.update(position, [&](Record& record) { record.assign(part(number)); })) {
        }
        while (!table.update(1, raise_price)) {
        }
    }
}

/// Does what an earlier run has left undone, as our programs do.
void import(Access access) {
    Table table = open_with_index(access);
    std::vector<Record> missing;
    for (int i = 0; i < 20; ++i) {
        if (const std::string number = fmt::format("{}-neu", i * 7);
            !table.find(*table.find_tag("NR"), number)) {
            missing.push_back(part(number));
        }
    }
    table.append_all(missing);
    table.update(2, [](Record& record) { record.assign(part("umbenannt")); });
    table.update(3, [](Record& record) { record.set_text("NR", "3-neu"); });
    table.update(100, [](Record& record) { record.set_number("PREIS", 1000); });
    table.update(26, [](Record& record) { record.assign(part("sechsundzwanzig")); });
    table.remove(4);
    table.flush();
}

/// Appends one by one what an earlier run has left undone, and leaves the flush to the closing.
void append_singly() {
    Table table = open_with_index(Access::shared);
    for (int i = 0; i < 6; ++i) {
        if (const std::string number = fmt::format("{}-einzeln", i * 3);
            !table.find(*table.find_tag("NR"), number)) {
            table.append(part(number));
        }
    }
}

/// Copies the table to KOPIE.DBF and removes it afterwards, the table itself first, so that what
/// is left of it says that the copy is to be made again.
void copy_then_remove() {
    if (platform::file_exists(parts)) {
        {
            Table copy = Table::create(copy_of_parts, structure);
            copy_records(Table::open(parts, Access::exclusive), copy);
        }
        platform::remove_file(parts);
        platform::flush_folder(Path());
    }
    platform::remove_file(parts.with_extension(".FPT"));
    platform::remove_file(parts.with_extension(".CDX"));
}

void work(const std::vector<std::string>& words) {
    const std::string& task = words.at(0);
    if (task == "compete") {
        compete(words.at(1), std::stoi(words.at(2)));
    } else if (task == "join") {
        Table::open_or_create(parts, structure, Access::shared).value().append(part(words.at(1)));
    } else if (task == "import" || task == "import-alone") {
        import(task == "import" ? Access::shared : Access::exclusive);
    } else if (task == "append") {
        append_singly();
    } else if (task == "copy") {
        copy_then_remove();
    } else if (task == "pack") {
        open_with_index(Access::exclusive).pack();
    } else if (task == "clear") {
        open_with_index(Access::exclusive).clear();
    } else if (task == "create") {
        Table::create(parts, structure).add_tag({"NR", "NR"});
    } else {
        throw Error(ErrorNumber::bad_argument, task);
    }
}

}  // namespace
}  // namespace zodovez

int main(int count, char** arguments) {
    try {
        zodovez::work({arguments + 1, arguments + count});
        return 0;
    } catch (const zodovez::Error& error) {
        fmt::print("error {}: {}\n", static_cast<int>(error.number()), error.what());
        return 1;
    }
}
