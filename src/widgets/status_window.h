#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string_view>

#include "widgets/qt_ui.h"

namespace zodovez {

/// The main window of a program that works by itself: a picture, the read-only lines `Text2`
/// ("Status:") and `Text4` ("Details:"), and a row of buttons.
class StatusWindow : public QDialog {
public:
    StatusWindow(QtUi& ui, std::string_view title, std::string_view status_label = "Status:",
                 std::string_view details_label = "Details:");

protected:
    void set_picture(const QPixmap& picture);
    /// Adds one of several pictures that take turns in the place of that one.
    QLabel* add_picture(const char* name, const QPixmap& picture);
    /// Adds a button to the right of those that are there.
    QPushButton* add_button(const char* name, std::string_view text, std::function<void()> action);

    /// Does long work with the buttons disabled, but for those that answer during work. A request
    /// to close the window is served when the work is over, and a second call meanwhile does
    /// nothing.
    void work(const std::function<void()>& job);
    bool working() const { return working_; }

    /// The shutdown handler: the frame's close box was used, or Windows is ending.
    virtual void joxdown() { accept(); }

    void closeEvent(QCloseEvent* event) override;
    /// Esc does not end the program.
    void reject() override {}

private:
    QLabel* picture_;
    QHBoxLayout* buttons_;
    bool working_ = false;
    bool close_requested_ = false;
};

}  // namespace zodovez
