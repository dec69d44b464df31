#pragma once

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <vector>

#include "synchronisation/stations/station_editor.h"

namespace zodovez::synchronisation {

/// The window of relaydesk: the list of the stations, and the choice of the exchange account.
class Remotesetup1 : public QDialog {
public:
    Remotesetup1(Context& context, StationEditor& stations);

    /// Every way of closing the list stores the account and packs the table. When that fails the
    /// list stays open, unless the user gives up at a further try.
    void done(int result) override;

private:
    QLayout* make_buttons();
    QLayout* make_account_row();

    /// Nothing when the list is empty.
    std::optional<Record> selected() const;
    /// Lists the stations anew and selects that one, or else the first.
    void reload(std::optional<RecordNumber> selection);
    void edit(const Record& row);
    void edit_selected();
    void remove_selected();
    void derive_selected();
    void offer_accounts();

    Context& context_;
    StationEditor& stations_;
    std::vector<Record> rows_;
    std::string verbindung_;  ///< the chosen account, which need not be on offer
    bool closing_failed_ = false;
    QTreeWidget* list_;
    QComboBox* accounts_;
    QPushButton* remove_ = nullptr;
    QPushButton* properties_ = nullptr;
};

}  // namespace zodovez::synchronisation
