#include <gtest/gtest.h>

#include <QApplication>

#include "widgets/program.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen;windows");
    }
    // The system's own file dialog has no controls that a test could reach.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);
    zodovez::prepare_application(application);
    return RUN_ALL_TESTS();
}
