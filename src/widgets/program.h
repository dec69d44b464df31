#pragma once

#include <QApplication>

#include "common/context.h"
#include "widgets/qt_ui.h"

namespace zodovez {

/// Gives Qt's own buttons and dialogs their German texts, and all windows the programs' icon.
void prepare_application(QApplication& application);

/// What the `main` of every program with a window begins with.
class Program {
public:
    Program(int& argc, char** argv, const LogStyle& log);

    Context& context() { return context_; }
    QtUi& ui() { return ui_; }

private:
    QApplication application_;
    platform::SystemClock clock_;
    QtUi ui_;
    SystemLauncher launcher_;
    Context context_;
};

}  // namespace zodovez
