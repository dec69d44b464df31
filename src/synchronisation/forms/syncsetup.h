#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

#include "synchronisation/forms/station_pages.h"
#include "synchronisation/stations/station_editor.h"

namespace zodovez::synchronisation {

/// The settings of one station: the general page, and one page for each exchanged table.
class Syncsetup : public QDialog {
public:
    /// `row` is one of the editor's rows, or its blank row for a new station.
    Syncsetup(Context& context, StationEditor& stations, const Record& row,
              QWidget* parent = nullptr);

    /// Where the station stands in the table; nothing for a new one that was not saved.
    std::optional<RecordNumber> position() const { return position_; }

private:
    void add_table_pages();
    QLayout* make_buttons();
    /// Lets the title, the table pages and "Übernehmen" follow the working copy.
    void follow_row();
    void confirm();
    /// False after a warning.
    bool save();

    Context& context_;
    StationEditor& stations_;
    const Record opened_;
    std::optional<RecordNumber> position_;
    BoundRow sync_;
    QTabWidget* pages_;
    Allgemein* general_;
    QPushButton* apply_ = nullptr;
};

}  // namespace zodovez::synchronisation
