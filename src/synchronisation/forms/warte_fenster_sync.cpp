#include "synchronisation/forms/warte_fenster_sync.h"

#include <QBoxLayout>
#include <QPushButton>

#include "common/waits.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::synchronisation {

WarteFensterSync::WarteFensterSync(const Context& context, std::string_view wmeldung,
                                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint),
      countdown_(named("Label1", new QLabel(QString("Warte %1").arg(wtimer_)))) {
    setObjectName("WARTE");
    setWindowTitle("Meldung");
    setModal(true);

    auto* question = named("Edit1", new QLabel(to_qt(wmeldung)));
    question->setWordWrap(true);
    question->setFixedWidth(fontMetrics().averageCharWidth() * 60);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(countdown_, 1);
    buttons->addWidget(make_button(this, "Command1", "Ja", [this] { accept(); }));
    buttons->addWidget(make_button(this, "Command2", "Nein", [this] { reject(); }));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setSpacing(fontMetrics().height());
    layout->addWidget(question);
    layout->addLayout(buttons);

    connect(&timer_, &QTimer::timeout, this, [this] { count_down(); });
    connect(this, &QDialog::finished, &timer_, &QTimer::stop);
    timer_.start(paced(context, std::chrono::seconds(1)));
}

void WarteFensterSync::count_down() {
    if (--wtimer_ == 0) {
        accept();
    } else {
        countdown_->setText(QString("Warte %1 Sekunden").arg(wtimer_));
    }
}

}  // namespace zodovez::synchronisation
