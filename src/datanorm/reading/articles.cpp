/*
 * Converts a Datanorm file into the work table DATA_A, with one record for each A record and its
 * texts, unit name and price already composed. The file is read twice: sort_lines first puts the
 * B, T and D records into tables, then datanorm_artikel goes through the A records and lets
 * ArticleTexts look up what belongs to them. WorkArticle reads the fields of one such record.
 * WorkArticles owns the table and remembers the article numbers that did not fit into it.
 */
#include "datanorm/reading/articles.h"

#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/text.h"
#include "datanorm/reading/article_texts.h"
#include "datanorm/reading/lines.h"
#include "datanorm/reading/work_table.h"

namespace zodovez::datanorm {
namespace {

// The fields of DATTMP, store_line and the size given to LineReader all depend on this width and
// have to agree.
constexpr int half_line = 250;
// 99999.99, the highest price that the 8 characters of PREIS can hold with two decimals.
constexpr std::int64_t highest_price_in_cents = 99'999'99;

/// The fields of DATA_A behind those of the A record.
enum class Composed : std::size_t { kurzt = 30, langt, einheit, preis };

template <class Number>
const Field& field_at(const Record& record, Number number) {
    // Feld and Composed count the fields from 1, the structure from 0.
    return record.structure().fields()[static_cast<std::size_t>(number) - 1];
}

std::string_view field_of(std::string_view line, Feld field) {
    return datanorm::field_of(line, static_cast<std::size_t>(field));
}

Structure article_structure() {
    // These are 29 widths, so the fields appended below begin at number 30, the value of
    // Composed::kurzt. Another width here would shift them, and their order has to stay that of
    // Composed.
    auto fields = numbered_fields({1,  1,  15, 40, 40, 4, 1,  6, 10, 4, 3, 10, 15, 13, 15,
                                   13, 35, 35, 18, 15, 5, 15, 1, 15, 2, 1, 13, 17, 1});
    fields.insert(fields.end(), {Field::memo("KURZT"), Field::memo("LANGT"),
                                 Field::text("EINHEIT", 20), Field::number("PREIS", 8, 2)});
    return Structure(std::move(fields));
}

/// A file sorted into tables. Its A records are only counted, as their texts may come later.
struct SortedLines {
    Table dattmp;
    Table data_b;
    Table data_t;
    Table data_d;
    std::size_t articles = 0;
};

SortedLines empty_tables(const Places& places) {
    const auto create = [&](std::string_view name, std::initializer_list<int> widths) {
        return create_work_table(places, name, Structure(numbered_fields(widths)));
    };
    return {create("DATTMP", {half_line, half_line}), create("DATA_B", {1, 1, 15, 15, 8}),
            create("DATA_T", {1, 1, 15, 1, 2, 70}), create("DATA_D", {1, 1, 15, 2, 1, 40, 15})};
}

void store_line(Record& record, std::string_view line) {
    record.set_text(field_at(record, 1), line);
    if (line.size() > half_line) {
        // Example: a line of 300 characters leaves its last 50 for the second field.
        record.set_text(field_at(record, 2), line.substr(half_line));
    }
}

/// Hands each line to `visit`, unconverted, with its kind. Header and control record have none.
template <class Visit>
void for_each_line(const FileHeader& file, Visit visit) {
    LineReader reader(file.datei, 2 * half_line);
    std::size_t number = 0;
    while (const auto bytes = reader.next()) {
        ++number;
        visit(*bytes, number > 1 && number < file.saetze ? kind_of(*bytes) : '\0');
    }
}

SortedLines sort_lines(Context& context, Dialogs& dialogs, const FileHeader& file) {
    Progress progress(context, dialogs, "Lese Daten! Bitte warten...", file.saetze);
    SortedLines sorted = empty_tables(context);
    Appender lines(sorted.dattmp);
    Appender b_records(sorted.data_b);
    Appender t_records(sorted.data_t);
    Appender d_records(sorted.data_d);

    std::size_t done = 0;
    for_each_line(file, [&](std::string_view bytes, char kind) {
        progress.reach(++done);
        const std::string line = from_cp850(bytes);
        // DATTMP takes every line, whatever its kind; B, T and D records go into their own tables
        // as well.
        store_line(lines.add(), line);
        if (kind == 'A') {
            ++sorted.articles;
        } else if (kind == 'B') {
            store_fields(b_records.add(), line);
        } else if (kind == 'T') {
            store_fields(t_records.add(), line);
        } else if (kind == 'D') {
            store_fields(d_records.add(), line);
        }
    });
    // The appenders finish before the indexes are built, so that these cover complete tables.
    for (Appender* appender : {&lines, &b_records, &t_records, &d_records}) {
        appender->finish();
    }
    // The index begins with the key that ArticleTexts searches by, followed by the line number:
    // field 5 in a T record, field 4 in a D record.
    index_work_table(sorted.data_t, "FELD3+FELD5");
    index_work_table(sorted.data_d, "FELD3+FELD4");
    return sorted;
}

std::string long_text(const WorkArticle& article, ArticleTexts& texts) {
    const std::string_view number = trim_right(article.feld(Feld::number));
    const std::string_view second = trim_right(article.feld(Feld::short_text2));
    // The parts are lambdas so that the tables are searched only for the flags whose text needs
    // them.
    const auto both = [&] {
        return concat(trim_right(article.feld(Feld::short_text1)), crlf, second);
    };
    const auto keyed = [&] { return texts.langtext(article.feld(Feld::text_key)); };
    // The flag decides which parts make up the long text and in which order. Any other flag, a
    // blank one too, gives just the two short texts.
    switch (article.feld(Feld::text_flag).front()) {
        case '1':
            return concat(keyed(), crlf, second);
        case '2':
            return concat(number, crlf, texts.dimtext(number));
        case '3':
            return concat(keyed(), crlf, texts.dimtext(number));
        case '4':
            return concat(both(), crlf, keyed());
        case '5':
            return concat(both(), crlf, texts.dimtext(number));
        case '6':
            return concat(both(), crlf, keyed(), crlf, texts.dimtext(number));
        default:
            return both();
    }
}

/// Taken from the line and not from the table, where a cut price would pass for a smaller one.
/// Suppliers that align their prices pad the digits with blanks on either side.
std::optional<double> price_of(std::string_view line) {
    // The line needs more parts than the number of the price field, so a semicolon has to close
    // the price. In a line that ends with the price, nothing would show whether digits are
    // missing.
    if (numtoken(line, ";") <= static_cast<std::size_t>(Feld::price)) {
        return std::nullopt;
    }
    const std::string_view digits = trim(field_of(line, Feld::price));
    // An empty price counts as 0 and is a valid price, while text that is not a number or is above
    // the limit gives none. Example: " 12345 " is read as 12345 cents and gives 123.45.
    const auto cents = parse_digits(digits.empty() ? "0" : digits);
    if (!cents || *cents > highest_price_in_cents) {
        return std::nullopt;
    }
    return static_cast<double>(*cents) / 100;
}

void compose(Record& record, std::string_view line, ArticleTexts& texts) {
    // The fields have to be stored first, as the texts and the unit are composed from what the
    // record holds. Only the price comes from the line itself.
    store_fields(record, line);
    const WorkArticle article(record);
    record.set_text(field_at(record, Composed::langt), long_text(article, texts));
    record.set_text(field_at(record, Composed::kurzt), article.kurzt());
    record.set_text(field_at(record, Composed::einheit), mengeneinheit(article.feld(Feld::unit)));
    // Without a usable price the field stays blank, by which WorkArticle::preis tells a missing
    // price from a price of 0.
    if (const auto price = price_of(line)) {
        record.set_number(field_at(record, Composed::preis), *price);
    }
}

}  // namespace

std::string_view WorkArticle::feld(Feld field) const {
    return record_.raw(field_at(record_, field));
}

std::string WorkArticle::kurzt() const {
    const std::string_view first = feld(Feld::short_text1);
    const std::string_view second = trim_right(feld(Feld::short_text2));
    // The first text keeps its trailing blanks when it stands alone; they are cut only in front of
    // a line break.
    return second.empty() ? std::string(first) : concat(trim_right(first), crlf, second);
}

std::string WorkArticle::langt() const { return record_.text(field_at(record_, Composed::langt)); }

std::string WorkArticle::einheit() const {
    return record_.trimmed(field_at(record_, Composed::einheit));
}

std::optional<double> WorkArticle::preis() const {
    const Field& field = field_at(record_, Composed::preis);
    return is_blank(record_.raw(field)) ? std::nullopt : std::optional(record_.number(field));
}

WorkArticles::WorkArticles(Table data_a, std::string waehrung)
    : data_a_(std::move(data_a)), waehrung_(std::move(waehrung)) {}

WorkArticles WorkArticles::datanorm_artikel(Context& context, Dialogs& dialogs,
                                            const FileHeader& file) {
    WorkArticles articles(create_work_table(context, "DATA_A", article_structure()), file.waehrung);
    // Both tables of texts must be filled and indexed before the first article is composed, since
    // its texts may stand anywhere in the file.
    const SortedLines sorted = sort_lines(context, dialogs, file);

    Progress progress(context, dialogs, "Konvertiere Daten! Bitte warten...", sorted.articles);
    ArticleTexts texts(sorted.data_t, sorted.data_d);
    Appender appender(articles.data_a_);
    RecordNumber position = 0;
    for_each_line(file, [&](std::string_view bytes, char kind) {
        if (kind != 'A') {
            return;
        }
        // Counts the A records from 1. It has to match the position of the record in DATA_A, as
        // whole_number looks numbers up by that, so each A record must add exactly one record.
        progress.reach(++position);
        const std::string line = from_cp850(bytes);
        Record& record = appender.add();
        compose(record, line, texts);
        const std::string_view number = trim(field_of(line, Feld::number));
        // The number from the line is compared with the one the record holds. Only where they
        // differ is the whole number kept, so the map stays small.
        if (number != trim(WorkArticle(record).feld(Feld::number))) {
            articles.cut_numbers_.emplace(position, number);
        }
    });
    appender.finish();
    return articles;
}

std::string WorkArticles::whole_number(const Record& record) const {
    const auto cut = cut_numbers_.find(record.position());
    // A number missing from the map was stored in full and can be taken from the record.
    return cut != cut_numbers_.end() ? cut->second : record.trimmed(field_at(record, Feld::number));
}

}  // namespace zodovez::datanorm
