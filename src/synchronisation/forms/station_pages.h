#pragma once

#include <QFormLayout>
#include <QGroupBox>
#include <vector>

#include "synchronisation/forms/bound_row.h"
#include "synchronisation/stations/station_table.h"

// The pages of the station settings dialog.

namespace zodovez::synchronisation {

/// The general page: whether the station takes part, its name and its addresses.
class Allgemein : public QWidget {
public:
    struct TextBox {
        QLineEdit* edit;
        std::string_view label;
    };

    explicit Allgemein(BoundRow& sync);

    const std::vector<TextBox>& text_boxes() const { return text_boxes_; }

private:
    void add_text_box(QFormLayout& rows, const char* label_name, std::string_view text,
                      QLineEdit* edit);

    std::vector<TextBox> text_boxes_;
};

/// The switches of one table in one direction.
class Synctool : public QGroupBox {
public:
    Synctool(BoundRow& sync, const ExchangedTable& datenbank, Direction direction);
};

}  // namespace zodovez::synchronisation
