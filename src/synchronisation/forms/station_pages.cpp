/*
 * Builds the pages on which one station is set up: one for its general data, and one for each
 * table and direction of the exchange. The controls come from a `BoundRow`, so a page stores
 * nothing itself, and that object must outlive the page's use. Ticks unlock what depends on them
 * through `enable_with`, either control by control or as a group. Distances and widths are taken
 * from the font, so the pages grow with it.
 */
#include "synchronisation/forms/station_pages.h"

#include <QLabel>
#include <QRegularExpressionValidator>

#include "synchronisation/forms/pictures.h"
#include "widgets/controls.h"
#include "widgets/qt_text.h"

namespace zodovez::synchronisation {
namespace {

QLabel* label(const char* name, std::string_view text) {
    return named(name, new QLabel(to_qt(text)));
}

/// Lines of text that read as one paragraph.
QLayout* paragraph(std::initializer_list<QLabel*> lines) {
    auto* layout = new QVBoxLayout;
    layout->setSpacing(0);
    for (QLabel* line : lines) {
        layout->addWidget(line);
    }
    return layout;
}

/// Lines that flow as one paragraph, wrapped to the width of the page.
QLabel* flowing(const char* name, std::initializer_list<std::string_view> lines) {
    // The lines are joined with blanks, and the label breaks them anew to suit its width.
    QLabel* text = label(name, join(std::vector<std::string_view>(lines), " "));
    text->setWordWrap(true);
    return text;
}

enum class TextWidth { of_page, of_heading };

/// A picture beside a bold heading and the text below it. A text as wide as its heading lines the
/// panels of a page up.
QLayout* introduction(const QPixmap& pixmap, std::string_view heading, QLabel* text,
                      TextWidth width) {
    auto* picture = new QLabel;
    picture->setPixmap(pixmap);
    QLabel* title = label("Label2", heading);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    if (width == TextWidth::of_heading) {
        // Measured only after the bold font is set, since bold letters usually run wider and the
        // text would otherwise come out narrower than the heading.
        text->setFixedWidth(title->sizeHint().width());
    }

    auto* layout = new QGridLayout;
    layout->setHorizontalSpacing(title->fontMetrics().height());
    layout->setVerticalSpacing(title->fontMetrics().height() / 3);
    // The picture spans the rows of heading and text, so its height does not push the two apart by
    // itself.
    layout->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(title, 0, 1);
    layout->addWidget(text, 1, 1, width == TextWidth::of_heading ? Qt::AlignLeft : Qt::Alignment());
    layout->setColumnStretch(1, 1);
    // Row 2 is empty and takes the spare height, which keeps heading and text together at the top.
    layout->setRowStretch(2, 1);
    return layout;
}

/// From now on the control is enabled while the box is ticked.
void enable_with(const QCheckBox* box, QWidget* control) {
    // `toggled` reports only later changes, so the present state is applied by hand. With the
    // control as receiver, the connection ends when the control is destroyed.
    control->setEnabled(box->isChecked());
    QObject::connect(box, &QCheckBox::toggled, control, &QWidget::setEnabled);
}

/// An indented column of controls that the box unlocks.
QVBoxLayout* add_dependants(QVBoxLayout& column, QCheckBox* box) {
    // One widget holds all dependants, because disabling a widget disables its children as well.
    // Groups may be nested: the number range lies inside the group of "Einbeziehen ...", so its
    // boxes are usable only while both ticks are set.
    auto* group = new QWidget;
    column.addWidget(box);
    column.addWidget(group);
    enable_with(box, group);
    auto* dependants = new QVBoxLayout(group);
    // The left margin of one line height makes the indent.
    dependants->setContentsMargins(box->fontMetrics().height(), 0, 0, 0);
    return dependants;
}

/// It is stored with the other direction's fields, since the head office hands the numbers out.
void add_number_range(QVBoxLayout& column, BoundRow& sync, const ExchangedTable& table) {
    const auto field = [&](std::string_view suffix) {
        return setting_field(table, Direction::to_station, suffix);
    };
    QLineEdit* first = sync.text_box("Text2", field("ABN"));
    // The field is wider than the six digits that a first number may have.
    limit_length(first, 6);
    // Only digits can be typed. The pattern also accepts empty text, so the box can be cleared.
    first->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), first));
    QSpinBox* count = sync.spinner("Spinner1", field("ANZ"), 999);
    // Both boxes get the same width, enough for about eleven average characters.
    for (QWidget* box : std::initializer_list<QWidget*>{first, count}) {
        box->setFixedWidth(box->fontMetrics().averageCharWidth() * 11);
    }

    auto* rows = new QFormLayout;
    add_dependants(column, sync.check_box("Check6", "Nummernkreis reservieren", field("NKR")))
        ->addLayout(rows);
    rows->addRow(label("Label6", "ab Nummer:"), first);
    rows->addRow(label("Label1", "Anzahl der zu reservierenden Nummern"), count);
}

}  // namespace

Allgemein::Allgemein(BoundRow& sync) {
    setObjectName("Allgemein1");
    const int gap = fontMetrics().height();
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(gap);
    layout->setContentsMargins(gap, gap, gap, gap);
    // The lines of each text flow together, so that the page fits a small screen.
    layout->addLayout(introduction(
        device_picture(), "Grundeinstellungen ",
        flowing(
            "Label3",
            {"In diesem Fensterbereich werden die Grundeinstellungen für die einzelnen Remote-Stationen vorgenommen. In den weiteren"_1252,
             "Registerkarten werden dann die Einstellungen für die einzelnen Programmmodule vorgenommen."_1252}),
        TextWidth::of_page));
    // Kept in a variable because the loop at the end ties the text boxes to this tick.
    QCheckBox* aktiv = sync.check_box("Check1", "Dieses Synchronisationskonto aktivieren", "AKTIV");
    layout->addWidget(aktiv);

    auto* station = new QFormLayout;
    layout->addLayout(station);
    add_text_box(*station, "Label6", "Bezeichnung:", sync.text_box("Text2", "BEZEICH"));
    add_text_box(*station, "Label5",
                 "E-Mail-Adresse (Remote):", sync.text_box("Text3", "EMAILADR"));

    layout->addLayout(paragraph(
        {flowing(
             "Label7",
             {"Die folgenden E-Mail-Felder werden bei der Synchronisation zum Remote geschickt. Die erste E-Mail-Adresse bestimmt diesen Host-PC!"}),
         flowing(
             "Label8",
             {"Die zweite E-Mail-Adresse wird vom Remote-System nur genutzt, wenn dort E-Mails nicht automatisch erkannt werden konnten. Diese",
              "E-Mails werden dann in einem solchen Fall zu der hier angegebenen Adresse weitergeleitet."})}));
    auto* host = new QFormLayout;
    layout->addLayout(host);
    add_text_box(*host, "Label10", "E-Mail-Adresse (Host)", sync.text_box("Text4", "REM_EMAILT"));
    add_text_box(*host, "Label11", "E-Mail für unerkannte Mails:"_1252,
                 sync.text_box("Text5", "REM_FEHLER"));
    layout->addStretch(1);

    // Runs after the last `add_text_box`, since only boxes already collected in `text_boxes_` are
    // tied to the tick. A station that is not active shows its texts but does not let them be
    // edited.
    for (const TextBox& box : text_boxes_) {
        enable_with(aktiv, box.edit);
    }
}

void Allgemein::add_text_box(QFormLayout& rows, const char* label_name, std::string_view text,
                             QLineEdit* edit) {
    const int character = fontMetrics().averageCharWidth();
    QLabel* in_front = label(label_name, text);
    // One width for all labels lines the boxes up across the paragraph between them.
    in_front->setMinimumWidth(character * 32);
    // The box may grow with the page from 40 to 60 average characters, and no further.
    edit->setMinimumWidth(character * 40);
    edit->setMaximumWidth(character * 60);
    rows.setVerticalSpacing(character);
    rows.addRow(in_front, edit);
    // Every box added here is remembered, so that the constructor can reach it again without a
    // list of its own.
    text_boxes_.push_back({edit, before(text, ":")});
}

Synctool::Synctool(BoundRow& sync, const ExchangedTable& datenbank, Direction direction) {
    // True on the page for data that goes from the head office to the station. It decides heading,
    // picture and texts, while `field` picks the settings of the same direction.
    const bool host = direction == Direction::to_station;
    const auto field = [&](std::string_view suffix) {
        return setting_field(datenbank, direction, suffix);
    };
    setObjectName(host ? "Synctool1" : "Synctool2");

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(
        introduction(host ? network_picture() : computer_picture(),
                     host ? "Synchronisierung: Host -> Remote" : "Synchronisierung: Remote -> Host",
                     flowing("Label3", {"Machen Sie hier die Einstellungen welche Daten",
                                        host ? "zum 'Remote' übertragen werden sollen."_1252
                                             : "zum 'Host' übertragen werden sollen."_1252}),
                     TextWidth::of_heading));
    auto* column = new QVBoxLayout;
    layout->addSpacing(fontMetrics().height() * 2);
    layout->addLayout(column, 1);

    // Everything added to `switches` is locked while "Einbeziehen ..." is not ticked. Locking does
    // not change the ticks, so their fields keep their values and the choice is back when the
    // table is included again.
    QVBoxLayout* switches =
        add_dependants(*column, sync.check_box("Check1", "Einbeziehen ...", field("AKT")));
    switches->addWidget(sync.check_box("Check2", "Neue Datensätze übernehmen"_1252, field("NEW")));
    switches->addWidget(
        sync.check_box("Check5", "Geänderte Datensätze übernehmen"_1252, field("MOD")));
    // Controls that the table has no use for are not made at all, so their fields in the row stay
    // untouched.
    if (datenbank.booked_merge) {
        switches->addWidget(
            sync.check_box("Check3", "Nur gebuchte Datensätze übernehmen"_1252, field("GEB")));
    }
    if (datenbank.stock) {
        // The name of this field does not come from `field`: there is one fixed name for each
        // direction.
        switches->addWidget(sync.check_box("Check4",
                                           "Bestand und Reservierungen nicht übernehmen"_1252,
                                           host ? "HCHBESTAND" : "RCHBESTAND"));
    }
    // Offered only on the page from station to head office, although `add_number_range` uses the
    // fields of the opposite direction.
    if (datenbank.number_range && !host) {
        add_number_range(*switches, sync, datenbank);
    }
    // Takes the spare height, so that the switches stay together at the top.
    column->addStretch();
}

}  // namespace zodovez::synchronisation
