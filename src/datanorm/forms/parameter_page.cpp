/*
 * Builds two group boxes of controls and ties each control to one field of the chosen supplier's
 * settings. Every builder of such a control adds a loader, which puts the stored value into it,
 * and connects a signal that sends the user's edit to change(). When the import refuses an edit,
 * all loaders run again, so the page falls back to what is stored. Loading must not set off an
 * edit, which decides the signals used here. The digits box has a further check when it loses the
 * cursor, as a number may be invalid while it is being typed.
 */
#include "datanorm/forms/parameter_page.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <utility>

#include "base/text.h"
#include "common/messages.h"
#include "datanorm/forms/help_texts.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::datanorm {
namespace {

constexpr int indent = 20;
constexpr int spacing = 2;

/// Takes only what the tables can hold, and can turn it into capitals.
class StorableText final : public QValidator {
public:
    StorableText(QObject* parent, bool capitals) : QValidator(parent), capitals_(capitals) {}

    // QLineEdit drops an edit that is judged Invalid, so text that from_qt() cannot convert never
    // gets into the box. There is no intermediate state: each step of the typing must be storable.
    // Capitals are written back through `input`, which changes what the box shows.
    State validate(QString& input, int& /*cursor*/) const override {
        const auto text = from_qt(input);
        if (text && capitals_) {
            input = to_qt(upper(*text));
        }
        return text ? Acceptable : Invalid;
    }

private:
    bool capitals_;
};

QHBoxLayout* indented(std::initializer_list<QWidget*> controls) {
    QHBoxLayout* row = side_by_side(controls);
    // The indent goes in at index 0, ahead of the controls that are already in the row. It sets
    // them under the check box they depend on.
    row->insertSpacing(0, indent);
    row->setSpacing(3 * spacing);
    return row;
}

}  // namespace

ParameterPage::ParameterPage(Import& import, std::function<void()> bring_to_front)
    : import_(import), bring_to_front_(std::move(bring_to_front)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_explanation("beschp", beschp));
    layout->addLayout(side_by_side({make_parameter(), make_parameter2()}), 1);
}

QGroupBox* ParameterPage::make_parameter() {
    auto* box = new QGroupBox("Texte und Artikelnummer");
    box->setObjectName("parameter");
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(spacing);
    layout->addWidget(
        options(&SupplierSettings::kurztext,
                {{"kurztext1", "Artikelbeschreibung mit Kurztexten übernehmen"_1252},
                 {"kurztext2", "Artikelbeschreibung mit Langtexten übernehmen"_1252}}));
    layout->addWidget(check_box("notizen", "Zusatzinformationen unter Notizen ablegen",
                                &SupplierSettings::notizen));
    layout->addWidget(
        check_box("aufstock", "Artikelnummer automatisch Aufstocken", &SupplierSettings::aufstock));
    // This box, `vor_` and `praefix_` are kept as members because enable_dependents() switches
    // them on and off.
    stellen_ = digits_box();
    layout->addLayout(indented({new QLabel("Anzahl Stellen:"), stellen_, nullptr}));
    layout->addWidget(check_box("kuerzel", "Artikelnummer um Lieferantenkürzel erweitern"_1252,
                                &SupplierSettings::kuerzel));
    vor_ = options(&SupplierSettings::vor,
                   {{"vor1", "Vor der Artikelnummer"}, {"vor2", "Nach der Artikelnummer"}});
    layout->addLayout(indented({vor_}));
    praefix_ = text_box("praefix", 5, &SupplierSettings::praefix);
    praefix_->setValidator(new StorableText(praefix_, true));
    limit_width(praefix_, 6);
    layout->addLayout(indented({new QLabel(to_qt("Präfix/Suffix:"_1252)), praefix_, nullptr}));
    layout->addStretch();
    return box;
}

QGroupBox* ParameterPage::make_parameter2() {
    auto* box = new QGroupBox("Steuer, Lager und bestehende Artikel");
    box->setObjectName("parameter2");
    auto* layout = new QVBoxLayout(box);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    form->addRow("Mehrwertsteuer:", side_by_side({tax_box(), new QLabel("%"), nullptr}));
    QLineEdit* place = text_box("lagerort", 25, &SupplierSettings::lagerort);
    place->setValidator(new StorableText(place, false));
    form->addRow("Lagerort:", place);
    layout->addWidget(check_box("lagerartik", "Lagerartikel", &SupplierSettings::lagerartik));
    layout->addWidget(check_box("bestand", "Bestand führen"_1252, &SupplierSettings::bestand));
    layout->addWidget(
        check_box("neuimport", "Nur neue Artikel importieren", &SupplierSettings::neuimport));
    layout->addWidget(options(&SupplierSettings::ausimport,
                              {{"ausimport1", "Keine Veränderung bei bestehenden Artikeln"_1252},
                               {"ausimport2", "Nur Preise anpassen bei bestehenden Artikeln"},
                               {"ausimport3", "Überschreiben von bestehenden Artikeln"_1252}}));
    layout->addStretch();
    return box;
}

QCheckBox* ParameterPage::check_box(const char* name, std::string_view text,
                                    bool SupplierSettings::*member) {
    auto* box = new QCheckBox(to_qt(text));
    box->setObjectName(name);
    loaders_.emplace_back([=](const SupplierSettings& stored) { box->setChecked(stored.*member); });
    // clicked comes only from the user, not from the setChecked() in the loader, so loading stores
    // nothing. The dependents are switched after change(), since they follow the stored settings
    // and not the mark in the box.
    connect(box, &QCheckBox::clicked, this, [this, member](bool checked) {
        change([&](SupplierSettings& settings) { settings.*member = checked; });
        enable_dependents();
    });
    return box;
}

// The buttons stand for a number in the settings. `Number` is taken from the member, and the casts
// to and from int let an enumeration serve as well as an integer.
template <class Number>
QWidget* ParameterPage::options(Number SupplierSettings::*member,
                                std::initializer_list<Option> choices) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins({});
    layout->setSpacing(spacing);
    auto* group = new QButtonGroup(box);
    for (const Option& choice : choices) {
        auto* button = new QRadioButton(to_qt(choice.text));
        button->setObjectName(choice.name);
        layout->addWidget(button);
        // The layout already counts the new button, so the ids run from 1 in the order of the
        // choices: "ausimport3" gets 3. Reordering the choices would change the meaning of stored
        // values.
        group->addButton(button, layout->count());
    }
    tab_to_chosen(group->buttons());
    loaders_.emplace_back([=](const SupplierSettings& stored) {
        // An exclusive group would not give up its last mark for a value that has no button.
        group->setExclusive(false);
        // A stored value such as 0 matches no id and leaves all buttons without a mark.
        for (QAbstractButton* button : group->buttons()) {
            button->setChecked(group->id(button) == static_cast<int>(stored.*member));
        }
        group->setExclusive(true);
    });
    // idClicked is not sent for setChecked(), so the loader above does not write back.
    connect(group, &QButtonGroup::idClicked, this, [this, member](int value) {
        change([&](SupplierSettings& settings) { settings.*member = static_cast<Number>(value); });
    });
    return box;
}

QLineEdit* ParameterPage::text_box(const char* name, int length,
                                   std::string SupplierSettings::*member) {
    auto* box = new QLineEdit;
    box->setObjectName(name);
    limit_length(box, length);
    loaders_.emplace_back(
        [=](const SupplierSettings& stored) { box->setText(to_qt(stored.*member)); });
    // textEdited, unlike textChanged, stays silent on setText(), so loading does not count as an
    // edit. Text that cannot be converted would be stored as empty; the callers set a validator
    // that keeps it out of the box.
    connect(box, &QLineEdit::textEdited, this, [this, box, member] {
        const std::string text = from_qt(box->text()).value_or("");
        change([&](SupplierSettings& settings) { settings.*member = text; });
    });
    return box;
}

QLineEdit* ParameterPage::digits_box() {
    auto* box = new QLineEdit;
    box->setObjectName("stellen");
    // Limits the typing to two digits but not to the valid range, because "1" must be allowed on
    // the way to "12". The range is checked on storing and when the cursor leaves.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), box));
    box->setAlignment(Qt::AlignRight);
    box->installEventFilter(this);
    limit_width(box, 3);
    loaders_.emplace_back(
        [=](const SupplierSettings& stored) { box->setText(QString::number(stored.stellen)); });
    connect(box, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Typing "12" stores nothing at "1" and then 12. An empty box counts as 0. Until a valid
        // number is there, the settings keep the last one.
        if (is_valid_stellen(text.toInt())) {
            change([&](SupplierSettings& settings) { settings.stellen = text.toInt(); });
        }
    });
    return box;
}

QDoubleSpinBox* ParameterPage::tax_box() {
    QDoubleSpinBox* box = make_number_box("mwst", 1, 0, 99.9);
    loaders_.emplace_back([=](const SupplierSettings& stored) {
        // valueChanged is sent for setValue() too, so without the blocker each loading would store
        // the rate again.
        const QSignalBlocker quiet(box);
        box->setValue(stored.mwst);
    });
    connect(box, &QDoubleSpinBox::valueChanged, this, [this](double rate) {
        change([&](SupplierSettings& settings) { settings.mwst = rate; });
    });
    return box;
}

void ParameterPage::change(const std::function<void(SupplierSettings&)>& edit) {
    // What the page shows must be what the transfer will use.
    if (!import_.change_settings(edit)) {
        load();
    }
}

// Needed whenever the settings change from outside the controls, as on the choice of another
// supplier. The dependents come last and follow the same settings.
void ParameterPage::load() {
    for (const auto& loader : loaders_) {
        loader(import_.settings());
    }
    enable_dependents();
}

void ParameterPage::enable_dependents() {
    const SupplierSettings& settings = import_.settings();
    stellen_->setEnabled(settings.aufstock);
    vor_->setEnabled(settings.kuerzel);
    praefix_->setEnabled(settings.kuerzel);
}

bool ParameterPage::eventFilter(QObject* /*target*/, QEvent* event) {
    // Returns false on every path, so the box still handles the event itself. While `refusing_` is
    // set, a further loss of focus starts no second timer.
    if (event->type() != QEvent::FocusOut || refusing_ ||
        is_valid_stellen(stellen_->text().toInt())) {
        return false;
    }
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Switching to another window or opening a popup, such as the context menu, does not count as
    // leaving the box, so a half-typed number may stay there.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        // No message box may open while the focus is on its way.
        refusing_ = true;
        // A timer of 0 fires once control is back in the event loop, when the change of focus is
        // complete. Until then `refusing_` tells finish() not to start the transfer.
        QTimer::singleShot(0, this, [this] { refuse_digits(); });
    }
    return false;
}

void ParameterPage::refuse_digits() {
    // By the time the timer fires, the box may be disabled or the window closed. A warning would
    // then be out of place, and load() replaces the invalid digits with the stored number.
    if (stellen_->isEnabled() && window()->isVisible()) {
        // The user may have left for another tab, so this page has to be in front before the box
        // takes the cursor.
        bring_to_front_();
        warnung(import_.context(),
                "Der eingegebene Wert ist nicht gültig! Bitte verwenden Sie eine Zahl zwischen 4 "
                "und 13."_1252);
        stellen_->setFocus();
        stellen_->selectAll();
    } else {
        load();
    }
    // Reset only at the end, so that focus moving during the warning does not raise another one.
    refusing_ = false;
}

}  // namespace zodovez::datanorm
