#pragma once

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <optional>
#include <string>

#include "common/context.h"

namespace zodovez {

/// Lets the mouse work the control also while long work keeps the window drawn, which swallows
/// all other keys and clicks. Only for a control whose action cannot disturb that work.
void answer_during_work(QWidget& control);
bool answers_during_work(const QWidget& control);

/// Shows message boxes and status lines with Qt.
class QtUi final : public Ui {
public:
    /// From now on the status and details texts go to these controls.
    void attach(QLineEdit* status, QLineEdit* details);

    void warn(std::string_view title, std::string_view text) override;
    bool ask(std::string_view title, std::string_view text) override;
    void show_status(std::string_view text) override;
    void show_details(std::string_view text) override;
    /// Timers fire and a window can be asked to close in here, so a form stops its timers before
    /// long work and puts off closing until that is over.
    void repaint() override;

private:
    struct Line {
        QPointer<QLineEdit> control;
        QElapsedTimer since_drawn;
        QObject receiver;  ///< of the queued `hand_over`, which so cannot outlive the line
        int undrawn = 0;   ///< texts since the last drawing
        std::optional<std::string> waiting;  ///< the newest text, while the control lacks it

        void show(std::string_view text);
        void hand_over();
    };

    Line status_;
    Line details_;
    QElapsedTimer since_repaint_;
};

}  // namespace zodovez
