#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "datanorm/dialogs.h"
#include "datanorm/reading/file_check.h"
#include "table/table.h"

namespace zodovez::datanorm {

/// The fields of an A record that are used, by their numbers.
enum class Feld : std::size_t {
    number = 3,
    short_text1 = 4,
    short_text2 = 5,
    unit = 6,
    price_flag = 7,
    price_unit = 8,
    price = 9,
    discount_group = 10,
    main_group = 11,
    group = 12,
    matchcode = 13,
    alternative_number = 15,
    ean = 19,
    minimum_quantity = 21,
    catalogue_page = 22,
    text_flag = 23,
    text_key = 24,
};

/// A view of one record of DATA_A.
class WorkArticle {
public:
    explicit WorkArticle(const Record& record) : record_(record) {}

    /// The field as stored, with its trailing blanks.
    std::string_view feld(Feld field) const;
    std::string kurzt() const;
    std::string langt() const;
    std::string einheit() const;
    /// Nothing when the file gives no price that can be trusted and stored.
    std::optional<double> preis() const;

private:
    const Record& record_;
};

/// The articles of one file, in the work table DATA_A.
class WorkArticles {
public:
    /// Reads a checked file into the five article work tables, made anew, and composes the texts.
    /// The articles of an earlier file must have been closed.
    static WorkArticles datanorm_artikel(Context& context, Dialogs& dialogs,
                                         const FileHeader& file);

    RecordNumber count() const { return data_a_.record_count(); }
    /// The record of the article at that position, counted from 1.
    Record load_satz(RecordNumber position) const { return data_a_.read(position); }
    Cursor records() const { return data_a_.records(); }
    /// The article's number as the file has it, also where the table holds only its front.
    std::string whole_number(const Record& record) const;
    /// The currency of the file's prices.
    const std::string& waehrung() const { return waehrung_; }

private:
    WorkArticles(Table data_a, std::string waehrung);

    Table data_a_;
    std::string waehrung_;
    std::unordered_map<RecordNumber, std::string> cut_numbers_;
};

}  // namespace zodovez::datanorm
