#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

#include "datanorm/import.h"

namespace zodovez::datanorm {

class ParameterPage;

/// The import window with its seven tabs. The program ends when it closes.
class Datamain final : public QDialog {
public:
    explicit Datamain(Import& import);

protected:
    /// The frame's close box does what "Abbrechen" does, but not during a read or the transfer.
    void closeEvent(QCloseEvent* event) override;
    /// Esc does not end the program.
    void reject() override {}

private:
    void add_tabs();
    void place_on_screen();
    /// How much higher than their least the pages must be for the texts that wrap in them, when
    /// the window is `wider` than its least.
    int room_for_wrapping(int wider) const;
    /// Ctrl+PgDn and Ctrl+PgUp: the next or previous page, whichever control has the cursor.
    void turn_page(int step);
    void work(const std::function<void()>& job);
    void enable_controls();
    void finish();

    Import& import_;
    QTabWidget* tabs_;
    ParameterPage* parameters_;
    QPushButton* finish_;
    bool working_ = false;
};

}  // namespace zodovez::datanorm
