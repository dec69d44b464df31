/*
 * Builds a modal dialog that shows one account's settings on three tab pages and hands the edited
 * values to the AccountEditor. The constructor fills the controls from the editor's account. Each
 * text box is also entered in text_boxes_ with its page, its label and the Account member it
 * stands for, and that list later serves both for checking and for reading back. A change in a
 * text box runs update_buttons(), which gathers all controls through entered(), so pages and
 * buttons must exist before it runs. save() first looks for text that cannot be converted and then
 * passes entered() to the editor.
 */
#include "mailer/forms/konten2.h"

#include <QGroupBox>
#include <QLabel>

#include "base/text.h"
#include "common/messages.h"
#include "mailer/accounts/scrambler.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::mailer {
namespace {

// The page must already have a layout, which add_page() sees to. Adding the group there makes the
// page its parent, and the form layout installs itself on the group. add_text_box() relies on this
// chain to get from the rows back to the page.
QFormLayout* add_group(QWidget* page, std::string_view heading) {
    auto* group = new QGroupBox(to_qt(heading));
    page->layout()->addWidget(group);
    return new QFormLayout(group);
}

QCheckBox* add_check_box(QFormLayout* rows, std::string_view text, bool checked) {
    auto* box = named("Check1", new QCheckBox(to_qt(text)));
    box->setChecked(checked);
    rows->addRow(box);
    return box;
}

/// A stored value outside the range is shown as the nearest one within.
QSpinBox* add_spinner(QFormLayout* rows, const char* name, std::string_view label, int least,
                      int most, int value) {
    auto* spinner = named(name, new QSpinBox);
    // The range has to come before the value: a new QSpinBox ends at 99, so a stored pause of 120
    // seconds would be cut to 99 if it were set first. With the range 5 to 300, a stored 0 shows
    // as 5, and entered() then returns that 5.
    spinner->setRange(least, most);
    spinner->setValue(value);
    rows->addRow(to_qt(label), spinner);
    return spinner;
}

}  // namespace

// Keeps references to the context and the editor, so both must outlive the dialog. The list of
// phonebook entries is read only during construction.
Konten2::Konten2(Context& context, AccountEditor& editor, std::span<const std::string> lans,
                 QWidget* parent)
    : QDialog(parent),
      context_(context),
      editor_(editor),
      pages_(named("Pageframe1", new QTabWidget(this))) {
    setObjectName("konten2");
    setWindowTitle(to_qt(viewtext(context, 3664)));
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    add_general_page();
    add_server_page();
    add_connection_page(lans);
    layout->addLayout(make_buttons());
    // Ties the dialog's size to what its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    update_buttons();
    // The front box is the first one that add_general_page() adds, on the page that opens first.
    // Adding another box before it moves the initial focus.
    text_boxes_.front().edit->setFocus();
}

QWidget* Konten2::add_page(const char* name, std::string_view title) {
    auto* page = named(name, new QWidget);
    (new QVBoxLayout(page))->setAlignment(Qt::AlignTop);
    pages_->addTab(page, to_qt(title));
    return page;
}

// `value` names the Account member that fills the box here and that entered() writes back. A label
// ending in a colon gets its own column; without the colon the box takes the whole row, `beside`
// is not used, and the label serves only for the warning in save(). The label is kept as a view,
// so its characters must outlive the dialog, as the literals passed here do.
QLineEdit* Konten2::add_text_box(QFormLayout* rows, const char* name, std::string_view label,
                                 std::string Account::*value, QWidget* beside) {
    auto* edit = named(name, new SelectingEdit(to_qt(editor_.account().*value)));
    if (label.ends_with(':')) {
        auto* text = new QLabel(to_qt(label));
        // One width for all labels lines the boxes up across the groups.
        text->setMinimumWidth(fontMetrics().horizontalAdvance("Postausgang (SMTP): "));
        if (beside != nullptr) {
            auto* row = new QHBoxLayout;
            row->addWidget(edit, 1);
            row->addWidget(beside);
            rows->addRow(text, row);
        } else {
            rows->addRow(text, edit);
        }
        // The warning in save() gets the label without its colon: "Name:" is kept as "Name".
        label.remove_suffix(1);
    } else {
        rows->addRow(edit);
    }
    connect(edit, &QLineEdit::textChanged, this, [this] { update_buttons(); });
    // The form's parent is the group box and the parent of that is the page, which save() needs to
    // bring the right tab to the front.
    text_boxes_.push_back({edit, rows->parentWidget()->parentWidget(), label, value});
    return edit;
}

void Konten2::add_general_page() {
    QWidget* page = add_page("Page1", "Allgemein");
    QFormLayout* rows = add_group(page, "E-Mail-Konto");
    rows->addRow(new QLabel(to_qt(
        "Geben Sie einen Namen für dieses Postfach ein. Beispiel:\n'Newskonto' oder 'News Server'."_1252)));
    add_text_box(rows, "Text1", "E-Mail-Konto", &Account::konto);

    rows = add_group(page, "Kontoinformationen");
    add_text_box(rows, "Text2", "Name:", &Account::anzeigename);
    add_text_box(rows, "Text3", "E-Mail-Adresse:", &Account::emailadresse);
    empfangen_ = add_check_box(rows, "Dieses Konto beim Empfangen von E-Mails einbeziehen",
                               editor_.account().empfangen);
}

void Konten2::add_server_page() {
    QWidget* page = add_page("Page2", "Erweitert");
    QFormLayout* rows = add_group(page, "Serverinformationen:");
    // Text1 to Text3 also occur on the first page, so such a name alone does not identify a box.
    add_text_box(rows, "Text2", "Posteingang (POP3):", &Account::pop3);
    add_text_box(rows, "Text3", "Postausgang (SMTP):", &Account::smtphost);

    rows = add_group(page, "Posteingangsserver:");
    add_text_box(rows, "Text1", "Kontoname:", &Account::kontoname);
    // The stars do not show where a longer password is cut, so the limit stands beside them.
    auto* note = named("length_note", new QLabel);
    QLineEdit* password = add_text_box(rows, "Text4", "Kennwort:", &Account::kennwort, note);
    password->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the star that stands for each typed character.
    password->setStyleSheet("lineedit-password-character: 42");
    limit_length(password, longest_password);
    // Read only after limit_length(), so that the note repeats the tool tip which the box has by
    // then.
    note->setText(password->toolTip());
}

void Konten2::add_connection_page(std::span<const std::string> lans) {
    const Account& account = editor_.account();
    QFormLayout* rows = add_group(add_page("Page3", "Verbindung"), "Verbindung");
    rows->addRow(new QLabel(to_qt(
        "Möchten Sie über ein Modem bzw. eine ISDN-Karte und das Windows\nDFÜ-Netzwerk Daten austauschen oder über eine bestehende Verbindung\nzum Internet?"_1252)));

    // Radio buttons exclude one another when they share a parent. This widget of their own keeps
    // the two a pair, which is why entered() needs to ask only lanverbindung_.
    auto* group = named("Optiongroup1", new QWidget);
    auto* options = new QVBoxLayout(group);
    auto* modem = named("Option1", new QRadioButton("Modem oder ISDN"));
    lanverbindung_ = named("Option2", new QRadioButton("bestehende Verbindung zum Internet"));
    options->addWidget(modem);
    options->addWidget(lanverbindung_);
    (account.lanverbindung ? lanverbindung_ : modem)->setChecked(true);
    tab_to_chosen({modem, lanverbindung_});
    rows->addRow(group);

    verbindung_ = named("Combo1", new QComboBox);
    for (const auto& entry : lans) {
        if (!entry.empty()) {
            verbindung_->addItem(to_qt(entry));
        }
    }
    // The stored entry stays on offer, also where this computer's phonebook lacks it.
    if (verbindung_->findText(to_qt(account.verbindung)) < 0) {
        verbindung_->insertItem(0, to_qt(account.verbindung));
    }
    // A combo box that cannot be edited ignores a text it does not list. The insertion above makes
    // sure there is a match; otherwise another entry would stay selected and be saved in place of
    // the stored one.
    verbindung_->setCurrentText(to_qt(account.verbindung));
    auto* phonebook = new QFormLayout;
    phonebook->addRow("Telefonbucheintrag:", verbindung_);
    rows->addRow(phonebook);

    auflegen_ =
        add_check_box(rows, "Verbindung nach der Übertragung beenden"_1252, account.auflegen);
    wahlwiederholungen_ = add_spinner(rows, "Spinner1", "maximale Anzahl von Anwahlversuchen:", 1,
                                      10, account.wahlwiederholungen);
    wahlpause_ =
        add_spinner(rows, "Spinner2", "Wartezeit zwischen den Anwahlversuchen (Sekunden):", 5, 300,
                    account.wahlpause);
}

// OK closes the dialog only when save() succeeds, while the apply button leaves it open either
// way. The returned layout has no parent until the constructor adds it.
QLayout* Konten2::make_buttons() {
    ok_ = make_button(this, "Command3", "OK", [this] {
        if (save()) {
            accept();
        }
    });
    auto* cancel = make_button(this, "Command2", "Abbrechen", [this] { reject(); });
    apply_ = make_button(this, "Command1", "Ü\\<bernehmen"_1252, [this] { save(); });
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (auto* button : {ok_, cancel, apply_}) {
        buttons->addWidget(button);
    }
    return buttons;
}

// The designated initializers must follow the order in which Account declares its members. The
// text members come from text_boxes_, so a new text box is read back without a change here.
Account Konten2::entered() const {
    Account account{.verbindung = typed_text(verbindung_->currentText()),
                    .lanverbindung = lanverbindung_->isChecked(),
                    .wahlwiederholungen = wahlwiederholungen_->value(),
                    .wahlpause = wahlpause_->value(),
                    .auflegen = auflegen_->isChecked(),
                    .empfangen = empfangen_->isChecked()};
    for (const auto& box : text_boxes_) {
        account.*box.value = typed_text(box.edit->text());
    }
    return account;
}

void Konten2::update_buttons() {
    const bool complete = has_required_values(entered());
    ok_->setEnabled(complete);
    apply_->setEnabled(complete);
}

// Stops at the first box, in the order of adding, whose text from_qt() cannot convert. This check
// has to come before entered(), which would put "?" in place of such characters. False can also
// come from the editor's own save().
bool Konten2::save() {
    for (const auto& box : text_boxes_) {
        if (!from_qt(box.edit->text())) {
            // The box may be on a hidden page, so its page comes to the front before it gets the
            // focus.
            pages_->setCurrentWidget(box.page);
            box.edit->setFocus();
            warn_of_foreign_character(context_, box.label);
            return false;
        }
    }
    return editor_.save(entered());
}

}  // namespace zodovez::mailer
