#pragma once

#include <string>
#include <string_view>

#include "common/context.h"
#include "table/table.h"

namespace zodovez::sample {

/// Ends the demo unless the condition holds.
void require(bool condition, std::string_view expectation);

/// One computer of the demo's company, with the invoicing tables and all six programs.
class Computer {
public:
    Computer(const Path& root, const Path& programs, std::string_view name);

    Context& context() { return context_; }
    const std::string& name() const { return name_; }
    std::string address() const { return name_ + "@werkzeug-winter.example"; }

    /// Adds a mail account whose mail goes through the demo's folder `post`.
    void add_account(std::string_view account, std::string_view address);
    /// Runs a program to its end, which must be a good one.
    void run(std::string_view program);
    /// Ends the demo when a program of this computer has logged an error.
    void require_clean_logs() const;

    Table open(std::string_view table) const;

private:
    /// Nobody is there to answer, so every question is a fault.
    class Unattended final : public Ui {
    public:
        void warn(std::string_view /*title*/, std::string_view /*text*/) override {}
        bool ask(std::string_view title, std::string_view text) override;
        void show_status(std::string_view /*text*/) override {}
        void show_details(std::string_view /*text*/) override {}
        void repaint() override {}
    };

    std::string name_;
    Path post_;
    platform::SystemClock clock_;
    Unattended ui_;
    SystemLauncher launcher_;
    Context context_;
};

}  // namespace zodovez::sample
