#pragma once

#include <QProgressBar>
#include <memory>

#include "datanorm/dialogs.h"
#include "datanorm/forms/controls.h"

namespace zodovez::datanorm {

/// Shows the header of a file. Accepted with "Weiter >" only.
class Datainfo final : public TopDialog {
public:
    Datainfo(QWidget* parent, const FileHeader& header);
};

/// The progress window, which the user cannot close.
class Fort final : public TopDialog {
public:
    Fort(QWidget* parent, std::string_view title);

    void show_percent(int percent) { bar_->setValue(percent); }

protected:
    void reject() override {}

private:
    QProgressBar* bar_;
};

/// An import's dialogs as windows over the import window.
class WindowDialogs final : public Dialogs {
public:
    bool confirm(const FileHeader& header) override;
    void open_progress(std::string_view title) override;
    void show_progress(int percent) override { fort_->show_percent(percent); }
    void close_progress() override { fort_.reset(); }

private:
    std::unique_ptr<Fort> fort_;
};

}  // namespace zodovez::datanorm
