/*
 * Puts real table files and an in-memory vector of rows through the same random operations and
 * compares the two along the way. Each operation changes the model and a randomly picked opening
 * of the table, so under shared access one opening's writes are read back through the other.
 * `rows_` stands for the records, with record number n at index n - 1, and `unique_` for the tag
 * EINZIG; the other orders are worked out afresh from `rows_` with the functions in `model_tags`.
 * The generator is seeded from the parameter, so a failing run can be repeated.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "table/tables.h"

// Random operations on a table and on a model of it in memory must come to the same.

namespace zodovez::test {
namespace {

// Texts are held as the table gives them back, TEXT and GRUPPE padded to their full width, so the
// defaulted comparison needs no trimming.
struct Row {
    std::string text;
    std::string group;
    double amount = 0;
    bool active = false;
    std::string note;
    bool deleted = false;

    friend bool operator==(const Row&, const Row&) = default;
};

struct ModelTag {
    Tag tag;
    /// Nothing for a row that the tag leaves out.
    std::function<std::optional<Value>(const Row&)> key;
};

// `Setting::stand_alone_like` is an index into this array and also seeds the generator, so
// reordering the entries changes which keys the stand-alone index is tried with.
const ModelTag model_tags[] = {
    {{"LANG", "TEXT"}, [](const Row& r) { return r.text; }},
    {{"AB", "UPPER(LEFT(TEXT,30))", "", true},
     [](const Row& r) { return upper(r.text.substr(0, 30)); }},
    {{"GRUPPE", "GRUPPE"}, [](const Row& r) { return r.group; }},
    {{"BETRAG", "BETRAG"}, [](const Row& r) { return r.amount; }},
    {{"AKTIV", "GRUPPE+LEFT(TEXT,90)", "AKTIV.AND..NOT.DELETED()"},
     [](const Row& r) {
         // Removing a record has to take its key out of this tag, and recalling it has to put the
         // key back.
         return r.active && !r.deleted ? std::optional<Value>(r.group + r.text.substr(0, 90))
                                       : std::nullopt;
     }},
};

struct Setting {
    Access access;
    /// Every stand-alone index is tried with one of these keys.
    std::size_t stand_alone_like;
};

class TableModel : public testing::TestWithParam<Setting> {
protected:
    // The table made here closes at the end of the constructor, before `open` opens the file
    // again. EINZIG stays out of `model_tags` because its content depends on the order of the
    // writes and not on the rows alone.
    TableModel() {
        Table table = Table::create(
            path_, {Field::text("TEXT", 240), Field::text("GRUPPE", 3),
                    Field::number("BETRAG", 9, 2), Field::logical("AKTIV"), Field::memo("NOTIZ")});
        for (const ModelTag& model : model_tags) {
            table.add_tag(model.tag);
        }
        table.add_tag({.name = "EINZIG", .key = "GRUPPE", .unique = true});
    }

    /// A shared table is opened twice, so that each opening meets the changes of the other.
    void open(Access access) {
        // Earlier openings must go first, or an exclusive one would be refused. `FREI.NDX` is
        // attached after the opening, which makes it the last of the tags; `expect_agreement`
        // counts on that.
        tables_.clear();
        for (int i = access == Access::shared ? 2 : 1; i > 0; --i) {
            tables_.push_back(Table::open(path_, access));
            tables_.back().use_index(folder_ / "FREI.NDX", stand_alone().tag.key);
        }
    }

    static const ModelTag& stand_alone() { return model_tags[GetParam().stand_alone_like]; }
    std::size_t below(std::size_t limit) { return random_() % limit; }
    Table& table() { return tables_[below(tables_.size())]; }

    // Bytes that are hard to order: a letter in both cases, the blank that also pads fields, a
    // control character below the blank and a byte above 127.
    std::string letters(std::size_t count) {
        std::string text(count, ' ');
        std::ranges::generate(text, [&] { return "aAb \x01\xE4"[below(6)]; });
        return text;
    }

    // Two texts in three have at most four characters, so equal keys and shared beginnings are
    // frequent; the third may fill all 240. Amounts are quarters from -250 to 250, for example (3
    // - 1000) / 4 = -249.25, which a double and two decimals both hold exactly, so `==` is right
    // for them.
    Row random_row() {
        return {pad_right(letters(below(3) == 0 ? below(241) : below(5)), 240),
                pad_right(letters(below(3)), 3), (static_cast<double>(below(2001)) - 1000) / 4,
                below(2) == 0, letters(below(3) == 0 ? below(200) : 0)};
    }

    static void fill(Record& record, const Row& row) {
        record.set_text("TEXT", row.text);
        record.set_text("GRUPPE", row.group);
        record.set_number("BETRAG", row.amount);
        record.set_logical("AKTIV", row.active);
        record.set_text("NOTIZ", row.note);
    }

    void append(std::size_t count) {
        Table& target = table();
        std::vector<Record> records(count, target.blank_record());
        for (Record& record : records) {
            rows_.push_back(random_row());
            fill(record, rows_.back());
            // The size after the push is the record number. `emplace` does nothing for a group
            // that is already held: the first record with a key keeps its entry in the unique tag.
            unique_.emplace(rows_.back().group, rows_.size());
        }
        ASSERT_EQ(target.append_all(records), count);
    }

    /// The model's side of an update.
    Row& change_row(RecordNumber position, const Row& row) {
        Row& old = rows_[position - 1];
        // A changed group frees its entry if this record held it, and no other record moves up.
        // With records 1 and 2 both in group "a", changing 1 to "b" leaves "a" without an entry.
        if (row.group != old.group) {
            std::erase_if(unique_, [&](const auto& held) { return held.second == position; });
            unique_.emplace(row.group, position);
        }
        // The new row comes without a deletion mark, while an update of the table keeps the mark
        // of the record.
        const bool deleted = old.deleted;
        old = row;
        old.deleted = deleted;
        return old;
    }

    void update(RecordNumber position, const Row& row) {
        const Row& changed = change_row(position, row);
        ASSERT_TRUE(table().update(position, [&](Record& record) { fill(record, changed); }));
    }

    /// Changes up to `count` records together, which must end as updates in that order would.
    void update_together(std::size_t count) {
        Table& target = table();
        std::vector<RecordLock> locks;
        std::set<RecordNumber> taken;
        for (std::size_t i = 0; i < count; ++i) {
            const auto position = static_cast<RecordNumber>(1 + below(rows_.size()));
            // A number drawn twice is skipped before a row is made for it, so the model changes
            // once for each lock, and `locks` has the same order as the changes to `unique_`.
            if (taken.insert(position).second) {
                auto lock = target.lock(position);
                ASSERT_TRUE(lock);
                fill(lock->record(), change_row(position, random_row()));
                locks.push_back(std::move(*lock));
            }
        }
        target.write_all(locks);
    }

    void operate() {
        // Choices 0 to 3 append, 4 to 15 update one record, 16 to 18 remove, 19 recalls, 20 and 21
        // write up to 4 or 60 records together. An empty table can only be appended to, and
        // `below(0)` would divide by zero.
        const std::size_t choice = rows_.empty() ? 0 : below(22);
        const auto position =
            static_cast<RecordNumber>(rows_.empty() ? 0 : 1 + below(rows_.size()));
        if (choice < 4) {
            append(choice == 0 ? 1 + below(8) : 1);
        } else if (choice < 16) {
            update(position, random_row());
        } else if (choice >= 20) {
            update_together(1 + below(choice == 20 ? 4 : 60));
        } else {
            // The record may already be in the state asked for; the call has to report success
            // even then.
            rows_[position - 1].deleted = choice < 19;
            ASSERT_TRUE(choice < 19 ? table().remove(position) : table().recall(position));
        }
    }

    void pack() {
        // Packing renumbers: of records 1, 2 and 3 with 2 deleted, 3 becomes 2. `unique_` is
        // therefore built anew from the rows in order, and a group that had lost its entry gets
        // one again.
        open(Access::exclusive);
        table().pack();
        std::erase_if(rows_, [](const Row& row) { return row.deleted; });
        unique_.clear();
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            unique_.emplace(rows_[i].group, i + 1);
        }
        expect_agreement();
        open(GetParam().access);
    }

    Positions expected_order(const ModelTag& model, bool descending) const {
        // A multimap keeps equal keys in the order of insertion, here by record number. Descending
        // turns the whole list round, equal keys included: records 1 and 2 with the same key come
        // as 2, 1.
        std::multimap<Value, RecordNumber> sorted;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (const auto key = model.key(rows_[i])) {
                sorted.emplace(*key, i + 1);
            }
        }
        Positions positions;
        for (const auto& [key, position] : sorted) {
            positions.push_back(position);
        }
        return descending ? Positions(positions.rbegin(), positions.rend()) : positions;
    }

    // The direction is read from the table's own tag, because the stand-alone index shares only
    // the key expression with its model.
    void expect_order(const Table& table, const Tag& tag, const ModelTag& model) {
        Positions expected = expected_order(model, tag.descending);
        ASSERT_EQ(positions_of(table.records(tag, Deleted::shown)), expected) << tag.name;

        // A text is cut to at most 3 characters and sought as a prefix; a number is sought whole
        // and may match nothing. Unlike the walk above, a seek leaves deleted records out.
        Value sought = model.key(random_row()).value_or(std::string());
        auto* prefix = std::get_if<Text>(&sought);
        if (prefix != nullptr) {
            *prefix = prefix->view().substr(0, below(4));
        }
        std::erase_if(expected, [&](RecordNumber position) {
            // There is a key to dereference, as `expected` holds only records for which the model
            // gave one.
            const Value key = *model.key(rows_[position - 1]);
            return rows_[position - 1].deleted ||
                   !(prefix != nullptr ? std::get<Text>(key).starts_with(*prefix) : key == sought);
        });
        ASSERT_EQ(positions_of(table.seek(tag, sought)), expected) << tag.name;
    }

    void expect_agreement() {
        const Table& seen = table();
        std::vector<Row> rows;
        for (const Record& r : seen.records(Deleted::shown)) {
            rows.push_back({r.text("TEXT"), r.text("GRUPPE"), r.number("BETRAG"),
                            r.logical("AKTIV"), r.text("NOTIZ"), r.deleted()});
        }
        ASSERT_TRUE(rows == rows_);
        ASSERT_THAT(seen.check_indexes(), IsEmpty());
        for (const ModelTag& model : model_tags) {
            expect_order(seen, *seen.find_tag(model.tag.name), model);
        }
        expect_order(seen, seen.tags().back(), stand_alone());
        // The map orders its groups by unsigned bytes, and the tag must do the same.
        Positions holders;
        for (const auto& [group, position] : unique_) {
            holders.push_back(position);
        }
        ASSERT_EQ(positions_of(seen.records(*seen.find_tag("EINZIG"), Deleted::shown)), holders);
    }

    // Declared first and so destroyed last, after the tables in the folder are closed.
    TemporaryFolder folder_;
    Path path_ = folder_ / "MODELL.DBF";
    std::vector<Table> tables_;
    std::mt19937 random_{static_cast<unsigned>(GetParam().stand_alone_like)};
    std::vector<Row> rows_;
    std::map<std::string, RecordNumber> unique_;
};

TEST_P(TableModel, AgreesAfterThousandsOfRandomOperations) {
    open(GetParam().access);
    // A failed ASSERT in a helper ends only that helper, so the loop itself has to ask for
    // failures.
    for (int step = 1; step <= 4000 && !HasFailure(); ++step) {
        operate();
        if (step < 40 || step % 250 == 0) {
            expect_agreement();
        }
        if (step == 2500) {
            pack();
        }
    }
    // Moving every row to one key empties node after node, and the filtered tag up to its root.
    for (RecordNumber position = 1; position <= rows_.size(); ++position) {
        update(position, {pad_right("z", 240), "z  "});
    }
    expect_agreement();
    // One batch of 300 now meets trees that hold a single key or none, and makes them grow again.
    append(300);
    expect_agreement();
}

INSTANTIATE_TEST_SUITE_P(Tables, TableModel,
                         testing::Values(Setting{Access::shared, 1}, Setting{Access::shared, 2},
                                         Setting{Access::exclusive, 3}),
                         [](const auto& tried) {
                             // Gives names such as SharedAB and ExclusiveBETRAG.
                             return (tried.param.access == Access::shared ? "Shared"
                                                                          : "Exclusive") +
                                    model_tags[tried.param.stand_alone_like].tag.name;
                         });

}  // namespace
}  // namespace zodovez::test
