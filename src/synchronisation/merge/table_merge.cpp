#include "synchronisation/merge/table_merge.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "platform/file_system.h"
#include "synchronisation/journal/fingerprints.h"
#include "synchronisation/packages/distribution.h"
#include "synchronisation/record_reader.h"
#include "synchronisation/stations/peer_folders.h"

namespace zodovez::synchronisation {
namespace {

const Tag* id_tag(const Table& table) {
    constexpr std::ptrdiff_t searched_tags = 20;
    const Tag* tag = table.find_tag("EINMALID");
    return tag != nullptr && tag - table.tags().data() < searched_tags ? tag : nullptr;
}

std::vector<std::string_view> kept_fields(const ExchangedTable& kind, const MergeRules& rules) {
    if (kind.stock && rules.keep_stock) {
        return {stock_fields.begin(), stock_fields.end()};
    }
    return {};
}

enum class Outcome { settled, must_wait };

/// After such a failure a record may be half written, so the merge counts as interrupted.
bool is_failed_write(ErrorNumber number) {
    return number == ErrorNumber::disk_full || number == ErrorNumber::write_failed;
}

bool is_refused_record(ErrorNumber number) {
    return number == ErrorNumber::numeric_overflow || number == ErrorNumber::duplicate_key;
}

/// Records that are overwritten together, under one round of the index's lock. Others are
/// refused them meanwhile, so they are held for a few milliseconds at most.
constexpr std::size_t records_written_together = 256;

/// Finding a record through a tag costs about as much as walking this many records.
constexpr std::size_t walk_per_find = 16;

/// Writes the records of one received table into the live one.
class RecordMerge {
public:
    RecordMerge(Context& context, const ExchangedTable& kind, const MergeRules& rules,
                const Structure& received, Table& live, const Journal& journal,
                const ReceivedLineItems& line_items)
        : context_(context),
          kind_(kind),
          live_(live),
          journal_(journal),
          line_items_(line_items),
          prints_(context, kind, live.structure()),
          fields_(received, live.structure(), kept_fields(kind, rules)),
          by_id_(*id_tag(live)),
          takes_new_(rules.added.has(kind.name)),
          takes_changed_(rules.changed.has(kind.name)) {}

    /// Takes the position of every live record by its id in one walk, which costs less than
    /// finding many of them one by one through the tag.
    void know_positions() {
        for (const Record& record : live_.records()) {
            known_.try_emplace(prints_.id(record), record.position());
        }
    }

    /// `received_position` is the record's place in the received table.
    Outcome apply(const Record& received, const std::string& id, RecordNumber received_position) {
        try {
            if (const auto outcome = overwrite_known(received, id, received_position)) {
                return *outcome;
            }
            // What follows finds, reads or appends live records one by one, and must see the
            // records held for writing as written.
            write_held();
            const auto twin = find_twin(received, id);
            if (!twin) {
                return takes_new_ ? append(received) : Outcome::settled;
            }
            if (takes_changed_) {
                return overwrite(twin->position(), received, id);
            }
            journal_if_appended_before(*twin, received, id);
        } catch (const Error& error) {
            if (!is_refused_record(error.number())) {
                throw;
            }
            log_refusal(id, error);
        }
        return Outcome::settled;
    }

    /// Writes the records that `apply` holds locked, and journals them. When this throws, those
    /// that it did not write are still held: see `unwritten`.
    void write_held() {
        if (held_.empty()) {
            return;
        }
        // The rows come from the changed records, which hold the received memos, where the
        // written ones would read their memos back from the file.
        std::vector<JournalRow> rows;
        for (RecordLock& lock : held_) {
            rows.push_back(prints_.row(lock.record()));
        }
        try {
            live_.write_all(held_);
            std::ranges::move(rows, std::back_inserter(rows_));
        } catch (const Error& error) {
            if (is_failed_write(error.number())) {
                throw;
            }
            // Refused before a record changed: one by one, each meets its own fault as before.
            write_held_one_by_one();
        }
        release_held();
    }

    /// The positions in the received table of the records held and not written.
    const std::vector<RecordNumber>& unwritten() const { return held_positions_; }

    /// Of all that was written.
    const std::vector<JournalRow>& rows() const { return rows_; }

private:
    struct LineItemCopy {
        Path from;
        Path to;

        bool is_possible() const {
            return !platform::file_exists(to) || platform::File::try_open(to, Access::exclusive);
        }
        void make() const {
            platform::make_folders(to.parent());
            platform::replace_file(to, platform::read_file(from));
        }
    };

    std::optional<Record> find_twin(const Record& received, const std::string& id) const {
        auto twin = live_.find(by_id_, id);
        if (const std::string stored = received.text("EINMALID");
            !twin && trim_right(stored) != id) {
            twin = live_.find(by_id_, stored);
        }
        return twin;
    }

    std::optional<LineItemCopy> line_items_of(const Record& record) const {
        const auto target = prints_.line_item_file(record);
        const auto source = target ? line_items_.find(target->name) : std::nullopt;
        return source ? std::optional(LineItemCopy{*source, target->path}) : std::nullopt;
    }

    /// Nothing when the walk did not meet the id, or another program has since moved the record,
    /// deleted it or holds it: then the tag must tell. A record without line items is held locked
    /// and written with the next ones.
    std::optional<Outcome> overwrite_known(const Record& received, const std::string& id,
                                           RecordNumber received_position) {
        const auto known = known_.find(id);
        if (!takes_changed_ || known == known_.end()) {
            return std::nullopt;
        }
        const RecordNumber position = known->second;
        known_.erase(known);
        auto lock = live_.lock(position);
        if (!lock || lock->record().deleted() || prints_.id(lock->record()) != id) {
            return std::nullopt;
        }
        fields_.copy(received, lock->record());
        if (line_items_of(lock->record())) {
            write_held();
            return overwrite(*lock, received);
        }
        held_.push_back(std::move(*lock));
        held_ids_.push_back(id);
        held_positions_.push_back(received_position);
        if (held_.size() >= records_written_together) {
            write_held();
        }
        return Outcome::settled;
    }

    void write_held_one_by_one() {
        while (!held_.empty()) {
            try {
                held_.front().write();
                rows_.push_back(prints_.row(held_.front().record()));
            } catch (const Error& error) {
                if (!is_refused_record(error.number())) {
                    throw;
                }
                log_refusal(held_ids_.front(), error);
            }
            held_.erase(held_.begin());
            held_ids_.erase(held_ids_.begin());
            held_positions_.erase(held_positions_.begin());
        }
    }

    void release_held() {
        held_.clear();
        held_ids_.clear();
        held_positions_.clear();
    }

    void log_refusal(const std::string& id, const Error& error) {
        log_error(context_, ErrorNumber::left_out,
                  fmt::format("Der Datensatz '{}' passt nicht in die Datenbank '{}': {}", id,
                              kind_.name, error.what()));
    }

    Outcome overwrite(RecordNumber position, const Record& received, const std::string& id) {
        auto lock = live_.lock(position);
        if (!lock || lock->record().deleted() || prints_.id(lock->record()) != id) {
            return Outcome::must_wait;
        }
        return overwrite(*lock, received);
    }

    Outcome overwrite(RecordLock& lock, const Record& received) {
        Record& record = lock.record();
        fields_.copy(received, record);
        const auto copy = line_items_of(record);
        if (copy && !copy->is_possible()) {
            return Outcome::must_wait;
        }
        lock.write();
        rows_.push_back(prints_.row(record));
        if (copy) {
            copy->make();
            rows_.back().line_items = read_line_item_state(context_, copy->to);
        }
        return Outcome::settled;
    }

    Outcome append(const Record& received) {
        Record record = live_.blank_record();
        fields_.copy(received, record);
        const auto copy = line_items_of(record);
        if (copy && !copy->is_possible()) {
            return Outcome::must_wait;
        }
        // Once the record is there the rules may forbid a second try, so its line items come first.
        // But a file of that name may be another document's, and must outlast a refusal.
        const bool replaces = copy && platform::file_exists(copy->to);
        if (copy && !replaces) {
            copy->make();
        }
        if (!live_.append(record)) {
            return Outcome::must_wait;
        }
        if (replaces) {
            copy->make();
        }
        rows_.push_back(prints_.row(record));
        return Outcome::settled;
    }

    /// An interrupted merge may have appended the record without journaling it.
    void journal_if_appended_before(const Record& twin, const Record& received,
                                    const std::string& id) {
        if (journal_.find(kind_.name, id) != nullptr) {
            return;
        }
        Record copy = twin;
        fields_.copy(received, copy);
        if (prints_.checksum(copy) == prints_.checksum(twin)) {
            rows_.push_back(prints_.row(twin));
        }
    }

    Context& context_;
    const ExchangedTable& kind_;
    Table& live_;
    const Journal& journal_;
    const ReceivedLineItems& line_items_;
    const Fingerprints prints_;
    const FieldMap fields_;
    const Tag& by_id_;
    const bool takes_new_;
    const bool takes_changed_;
    std::unordered_map<std::string, RecordNumber> known_;  ///< live positions by id, as walked
    std::vector<JournalRow> rows_;
    /// Changed and not yet written, with their ids and positions in the received table.
    std::vector<RecordLock> held_;
    std::vector<std::string> held_ids_;
    std::vector<RecordNumber> held_positions_;
};

/// The received record with its memos; nothing when it is damaged or not to be applied.
std::optional<Record> acceptable_record(Context& context, const ExchangedTable& kind,
                                        const Table& received, RecordReader& reader,
                                        RecordNumber position, bool booked_only) {
    std::optional<Record> accepted;
    unless_damaged(context, [&] {
        Record record = reader.read(position);
        if (record.deleted() || is_blank(record.text(kind.key_field)) ||
            (booked_only && !record.logical("GEBUCHT"))) {
            return;
        }
        if (is_blank(record.text("EINMALID"))) {
            throw Error(ErrorNumber::bad_input,
                        concat("Ein Datensatz in '", received.path().text(), "' hat keine ID."));
        }
        record.load_memos();
        accepted = std::move(record);
    });
    return accepted;
}

void warn_of_file(Context& context, std::string_view name, std::string_view done) {
    warn_for_administrator(context,
                           concat("Die Datei '", name, "' konnte nicht ", done, " werden!"));
}

}  // namespace

MergeRules MergeRules::of(const Record& station, Side side) {
    const bool at_station = side == Side::station;
    const auto list = [&](std::string_view name) {
        return TableList(station.text(concat(at_station ? "REM_" : "HOS_", name)));
    };
    // Each side reads the stock switch of the other direction's page.
    return {list("NEW"), list("MODIFY"), list("GEBUCH"),
            station.logical(at_station ? "RCHBESTAND" : "HCHBESTAND")};
}

ReceivedLineItems::ReceivedLineItems(const Path& folder) {
    const std::string list = upper(platform::read_file_if_present(folder / "REPLACE.LST"));
    for (const std::string_view line : split(list, crlf)) {
        if (const auto file = folder.plain_child(before(line, " "))) {
            files_.try_emplace(std::string(after(line, " ")), file->exactly_spelled());
        }
    }
}

std::optional<Path> ReceivedLineItems::find(const std::string& name) const {
    const auto found = files_.find(name);
    if (found == files_.end() || !platform::file_exists(found->second)) {
        return std::nullopt;
    }
    return found->second;
}

Merge::Merge(Run& run, MergeRules rules, Path journal_folder)
    : run_(run), rules_(std::move(rules)), journal_folder_(std::move(journal_folder)) {}

bool Merge::takes(const ExchangedTable& kind) const {
    return rules_.added.has(kind.name) || rules_.changed.has(kind.name);
}

std::vector<RecordNumber> Merge::abgleich(const ExchangedTable& kind, const Table& received,
                                          std::vector<RecordNumber> positions,
                                          const ReceivedLineItems& line_items) {
    Context& context = run_.context;
    auto live = waiting_tables_.contains(kind.name) ? std::nullopt : open_table(kind);
    std::optional<RecordMerge> records;
    if (!live || !open_journal() || !attempt(context, [&] {
            records.emplace(context, kind, rules_, received.structure(), *live, *journal_,
                            line_items);
        })) {
        waiting_tables_.insert(kind.name);
        return positions;
    }
    const bool booked_only = kind.booked_merge && rules_.booked_only.has(kind.name);
    std::set<std::string>& waiting_ids = waiting_ids_[kind.name];
    std::vector<RecordNumber> waiting;
    RecordReader reader(received);
    auto next = positions.begin();
    try {
        if (positions.size() * walk_per_find >= live->record_count()) {
            records->know_positions();
        }
        for (; next != positions.end(); ++next) {
            context.ui.repaint();
            if (const auto record =
                    acceptable_record(context, kind, received, reader, *next, booked_only)) {
                const std::string id = normalised(record->text("EINMALID"));
                if (waiting_ids.contains(id) ||
                    records->apply(*record, id, *next) == Outcome::must_wait) {
                    waiting_ids.insert(id);
                    waiting.push_back(*next);
                }
            }
        }
        records->write_held();
    } catch (const Error& error) {
        if (is_failed_write(error.number())) {
            throw;
        }
        errhand(context, error);
        waiting_tables_.insert(kind.name);
        // The records held for writing wait too, in their order among the others.
        std::set<RecordNumber> left(waiting.begin(), waiting.end());
        left.insert(records->unwritten().begin(), records->unwritten().end());
        left.insert(next, positions.end());
        waiting.clear();
        std::ranges::copy_if(positions, std::back_inserter(waiting),
                             [&](RecordNumber position) { return left.contains(position); });
    }
    live->flush();
    journal_->write(records->rows());
    return waiting;
}

std::optional<Table> Merge::open_table(const ExchangedTable& kind) {
    auto live = open_live_table(run_.context, kind, Access::shared);
    if (!live) {
        warn_of_file(run_.context, kind.name, "geöffnet"_1252);
    } else if (id_tag(*live) == nullptr) {
        live.reset();
        warn_for_administrator(
            run_.context,
            "Der Schlüssel 'EINMALID' konnte in einer Datenbank nicht gefunden werden!"_1252);
    }
    return live;
}

bool Merge::open_journal() {
    Context& context = run_.context;
    const Path file = journal_path(journal_folder_);
    if (!journal_ && !platform::file_exists(file)) {
        warn_of_file(context, relative_text(context, file), "gefunden");
    } else if (!journal_ && upgrade_journal(context, journal_folder_) &&
               !attempt(context, [&] { journal_.emplace(journal_folder_); })) {
        warn_of_file(context, relative_text(context, file), "geöffnet"_1252);
    }
    return journal_.has_value();
}

}  // namespace zodovez::synchronisation
