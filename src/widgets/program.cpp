/*
 * Starts the Qt side of a program: German locale and texts, a window icon drawn in code, and the
 * context that its other parts use.
 */
#include "widgets/program.h"

#include <QIcon>
#include <QLocale>
#include <QPainter>
#include <QTranslator>

namespace zodovez {
namespace {

/// A cogwheel on a blue tile.
QPixmap tools_icon() {
    QPixmap icon(128, 128);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor blue(0x1F, 0x5F, 0xA8);
    painter.setBrush(blue);
    painter.drawRoundedRect(4, 4, 120, 120, 22, 22);
    painter.translate(64, 64);
    painter.setBrush(Qt::white);
    // Each bar crosses the centre and makes two opposite teeth, so four turns of 45 degrees give
    // eight. They reach 46 from the centre, 12 beyond the white disc drawn over them.
    for (int pair_of_teeth = 0; pair_of_teeth < 4; ++pair_of_teeth) {
        painter.drawRoundedRect(-9, -46, 18, 92, 4, 4);
        painter.rotate(45);
    }
    painter.drawEllipse(QPoint(), 34, 34);
    painter.setBrush(blue);
    painter.drawEllipse(QPoint(), 15, 15);
    return icon;
}

}  // namespace

void prepare_application(QApplication& application) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The application owns the translator, so it is freed even if loading fails.
    if (auto* german = new QTranslator(&application); german->load(":/qtbase_de.qm")) {
        QApplication::installTranslator(german);
    }
    QApplication::setWindowIcon(tools_icon());
}

// Members are built in the order of their declaration: `context_` comes last because it takes the
// others.
Program::Program(int& argc, char** argv, const LogStyle& log)
    : application_(argc, argv), context_{Places::of_this_process(), clock_, ui_, launcher_, {log}} {
    prepare_application(application_);
    context_.pace = pace_of_this_process();
}

}  // namespace zodovez
