#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <span>
#include <string>
#include <vector>

#include "common/context.h"
#include "mailer/accounts/account_file.h"

namespace zodovez::mailer {

/// The properties of one mail account, on three pages.
class Konten2 : public QDialog {
public:
    Konten2(Context& context, AccountEditor& editor, std::span<const std::string> lans,
            QWidget* parent = nullptr);

private:
    struct TextBox {
        QLineEdit* edit;
        QWidget* page;
        std::string_view label;
        std::string Account::*value;
    };

    QWidget* add_page(const char* name, std::string_view title);
    /// `beside` stands to the right of the box.
    QLineEdit* add_text_box(QFormLayout* rows, const char* name, std::string_view label,
                            std::string Account::*value, QWidget* beside = nullptr);
    void add_general_page();
    void add_server_page();
    void add_connection_page(std::span<const std::string> lans);
    QLayout* make_buttons();

    /// What the controls hold; a character that code page 1252 lacks is given as "?".
    Account entered() const;
    void update_buttons();
    /// False after a warning.
    bool save();

    Context& context_;
    AccountEditor& editor_;
    QTabWidget* pages_;
    std::vector<TextBox> text_boxes_;
    QCheckBox* empfangen_ = nullptr;
    QRadioButton* lanverbindung_ = nullptr;
    QComboBox* verbindung_ = nullptr;
    QCheckBox* auflegen_ = nullptr;
    QSpinBox* wahlwiederholungen_ = nullptr;
    QSpinBox* wahlpause_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* apply_ = nullptr;
};

}  // namespace zodovez::mailer
