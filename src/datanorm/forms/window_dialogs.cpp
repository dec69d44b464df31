/*
 * Puts the questions and the progress of an import on the screen. WindowDialogs is what the import
 * calls: confirm() runs Datainfo and waits for the user's answer, while open_progress() shows Fort
 * and returns, so that the reading can go on beneath it. The progress calls share fort_, which
 * exists only between opening and closing.
 */
#include "datanorm/forms/window_dialogs.h"

#include <QApplication>
#include <QFormLayout>

#include "base/literal.h"
#include "datanorm/reading/file_check.h"
#include "widgets/qt_text.h"

namespace zodovez::datanorm {

Datainfo::Datainfo(QWidget* parent, const FileHeader& header)
    : TopDialog(parent, "Datainfo", "Datanorm-Infosatz") {
    auto* form = new QFormLayout;
    const auto add_line = [&](std::string_view label, const char* name, std::string_view text) {
        QLineEdit* line = make_display(name);
        display(line, text);
        form->addRow(to_qt(label), line);
        return line;
    };
    // Of a long path the file's own name matters most.
    add_line("Dateiname:", "datei", header.datei.text())->end(false);
    add_line("Erstellungsdatum:", "datum", header.datum);
    add_line("Typ:", "datenkennzeichen", header.datenkennzeichen);
    add_line("Version:", "version", header.version);
    add_line("Währung:"_1252, "waehrung", header.waehrung);
    add_line("Dateninhalt:", "dateninhalt", header.dateninhalt);
    add_line("Copyright:", "copyright", header.copyright);
    add_line("Kürzel:"_1252, "datenersteller", header.datenersteller);
    QPlainTextEdit* address = make_text_box("adresse", 5);
    display(address, header.adresse);
    form->addRow("Datenersteller:", address);

    QPushButton* go_on = make_button("weiter", "\\<Weiter >", [this] { accept(); });
    QPushButton* cancel = make_button("abbrechen", "\\<Abbrechen", [this] { reject(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(side_by_side({nullptr, cancel, go_on}));
    // The default and the focus both go to this button, so Enter accepts the file.
    go_on->setDefault(true);
    go_on->setFocus();
    setMinimumWidth(480);
}

// The user has no way to end this window: the close button is taken away, reject() does nothing,
// which also covers Escape, and OK stays disabled. It goes when its owner destroys it.
Fort::Fort(QWidget* parent, std::string_view title)
    : TopDialog(parent, "Fort", title), bar_(new QProgressBar) {
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    bar_->setObjectName("balken");
    bar_->setRange(0, 100);
    bar_->setValue(1);
    bar_->setMinimumWidth(360);
    QPushButton* ok = make_button("ok", "OK", [] {});
    ok->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    // Keeps the window at the size its contents need, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel("Verarbeitung:"));
    layout->addWidget(bar_);
    layout->addLayout(side_by_side({nullptr, ok}));
}

// The topmost modal window becomes the parent, so the dialog opens over it. Closing the dialog in
// any way other than accepting it counts as a refusal.
bool WindowDialogs::confirm(const FileHeader& header) {
    return Datainfo(QApplication::activeModalWidget(), header).exec() == QDialog::Accepted;
}

void WindowDialogs::open_progress(std::string_view title) {
    // Must run before show_progress, which uses fort_ without checking it.
    fort_ = std::make_unique<Fort>(QApplication::activeModalWidget(), title);
    fort_->show();
}

}  // namespace zodovez::datanorm
