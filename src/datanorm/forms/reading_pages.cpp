/*
 * Builds the tab that pages through the articles and the two tabs that list groups. On each, a
 * button asks for a file and hands the reading to the Worker; Import checks and reads the file,
 * and the tab then shows what Import holds, keeping no records of its own. The group tabs share
 * one builder and differ only in a GroupKind. The article tab remembers just a position, counted
 * from 1, with 0 for no article shown. The work passed to the Worker refers to local variables, so
 * the Worker must finish it before returning.
 */
#include "datanorm/forms/reading_pages.h"

#include <QFileDialog>
#include <QFormLayout>
#include <utility>

#include "base/decimal.h"
#include "datanorm/forms/help_texts.h"
#include "widgets/qt_text.h"

namespace zodovez::datanorm {
namespace {

// The widths of the article's fields in the supplier's files.
constexpr int article_number_columns = 15;
constexpr int short_text_columns = 40;
constexpr int long_text_columns = 70;

std::optional<Path> pick_file(QWidget* parent, std::string_view title, const QString& extension) {
    QFileDialog dialog(parent, to_qt(title), {}, "*." + extension);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::FileName, "Datei");
    dialog.setLabelText(QFileDialog::Accept, "Einlesen");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().empty()) {
        return std::nullopt;
    }
    return path_from_qt(dialog.selectedFiles().front());
}

QLineEdit* make_short_display(const char* name, int characters) {
    QLineEdit* line = make_display(name);
    limit_width(line, characters);
    return line;
}

/// What differs between the two tabs for groups.
struct GroupKind {
    const char* button_name;
    std::string_view button, dialog_title;
    const char* extension;
    // Pointers to members let one builder call the reading and the table of its own tab on the
    // same Import.
    bool (Import::*read)(const Path&);
    const Table& (Import::*table)() const;
    void (*add_to)(QTreeWidget*, const Record&);
};

// The handlers below outlive this call, so they hold `list`, `kind` and `work` by value. `import`
// is held by reference and must live longer than the page.
QWidget* make_group_page(Import& import, Worker work, QTreeWidget* list, const GroupKind& kind) {
    auto* page = new QWidget;
    // Fills the list anew from the whole table, which still holds the groups of files read
    // earlier.
    const auto reload = [&import, list, kind] {
        list->clear();
        for (const Record& group : in_code_order((import.*kind.table)())) {
            kind.add_to(list, group);
        }
        fit_columns(list);
    };
    const auto read_file = [&import, work = std::move(work), page, reload, kind] {
        if (const auto file = pick_file(page, kind.dialog_title, kind.extension)) {
            // The list is refilled whatever the read returned, because a read that broke off may
            // already have added groups. The separate carry_out gives a failed display its own
            // message.
            work([&] {
                (import.*kind.read)(*file);
                import.carry_out("Die Gruppen konnten nicht angezeigt werden!", reload);
            });
        }
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list);
    layout->addLayout(
        side_by_side({make_button(kind.button_name, kind.button, read_file), nullptr}));
    return page;
}

}  // namespace

// The two buttons use position_ as it is when clicked and leave the limits to show_article: at
// article 1 the back button asks for 0, at the last one the forward button asks for count + 1, and
// both requests are ignored.
ArticlePage::ArticlePage(Import& import, Worker work)
    : import_(import),
      work_(std::move(work)),
      number_(make_display("feld3")),
      price_unit_(make_short_display("feld8", 5)),
      price_flag_(make_short_display("feld7", 2)),
      unit_(make_short_display("einheit", 12)),
      price_(make_short_display("preis", 7)),
      currency_(make_short_display("waehrung", 3)),
      discount_group_(make_short_display("feld10", 12)),
      main_group_(make_short_display("feld11", 12)),
      group_(make_short_display("feld12", 12)),
      isatz1_(make_short_display("isatz1", 6)),
      isatz2_(make_short_display("isatz2", 6)),
      short_text_(make_column_box("kurzt", short_text_columns, 2, Scrolling::none)),
      long_text_(make_column_box("langt", long_text_columns, 7, Scrolling::up_and_down)),
      back_(make_button("zurueck", "< \\<Zurück"_1252, [this] { show_article(position_ - 1); })),
      forward_(
          make_button("vorwaerts", "\\<Vorwärts >"_1252, [this] { show_article(position_ + 1); })) {
    for (QLineEdit* line : {price_, isatz1_, isatz2_}) {
        line->setAlignment(Qt::AlignRight);
    }
    limit_width(number_, article_number_columns);

    // The texts take the whole width, so that their lines need not wrap.
    auto* texts = new QGridLayout;
    texts->addWidget(new QLabel("Artikelnummer:"), 0, 0);
    texts->addWidget(number_, 0, 1, Qt::AlignLeft);
    texts->addWidget(new QLabel("Kurztext:"), 1, 0, Qt::AlignTop);
    texts->addWidget(short_text_, 1, 1, Qt::AlignLeft);
    texts->addWidget(new QLabel("Langtext:"), 2, 0, Qt::AlignTop);
    texts->addWidget(long_text_, 2, 1);
    // Spare height goes to the long text: here within the grid, and below through the stretch
    // given to the grid as a whole.
    texts->setRowStretch(2, 1);
    texts->setColumnStretch(1, 1);

    auto* facts = new QGridLayout;
    // A fact takes two neighbouring columns, so labels stand in columns 0 and 2 and fields in 1
    // and 3. Only the field columns are stretched.
    const auto add_fact = [facts](int row, int column, std::string_view label, QLayout* fields) {
        facts->addWidget(new QLabel(to_qt(label)), row, column);
        facts->addLayout(fields, row, column + 1);
    };
    add_fact(0, 0, "Preiseinheit/Preiskennzeichen",
             side_by_side({price_unit_, price_flag_, nullptr}));
    add_fact(1, 0, "Mengeneinheit:", side_by_side({unit_, nullptr}));
    add_fact(2, 0, "Preis:", side_by_side({price_, currency_, nullptr}));
    add_fact(0, 2, "Rabattgruppe:", side_by_side({discount_group_, nullptr}));
    add_fact(1, 2, "Hauptwarengruppe/Kürzel:"_1252, side_by_side({main_group_, nullptr}));
    add_fact(2, 2, "Warengruppe:", side_by_side({group_, nullptr}));
    facts->setColumnStretch(1, 1);
    facts->setColumnStretch(3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_explanation("bescha", bescha));
    layout->addLayout(texts, 1);
    layout->addLayout(facts);
    layout->addLayout(side_by_side(
        {make_button("artikel_einlesen", "\\<Artikel einlesen", [this] { read_file(); }), nullptr,
         new QLabel("Datensatz:"), isatz1_, new QLabel("von:"), isatz2_, back_, forward_}));
    // Must come after the layouts: show_nothing searches the children of this page, and the fields
    // become children only when a layout of the page takes them in.
    show_nothing();
}

void ArticlePage::read_file() {
    const auto file = pick_file(this, "Artikeldatei auswählen..."_1252, "0??");
    if (!file) {
        return;
    }
    // There are three outcomes. After a full read the first article is shown. After a read that
    // broke off there are no articles, so the page is emptied and show_article(1) returns at once.
    // After a refused file the article on display stays.
    work_([&] {
        // A read that fails halfway has dropped the earlier articles; a refused file has not.
        if (import_.read_articles(*file) || !import_.articles()) {
            show_nothing();
            show_article(1);
        }
    });
}

// Finds the line fields by searching the page, so a new one needs no entry here. The two counters
// are among them and can get their "0" only after the loop.
void ArticlePage::show_nothing() {
    position_ = 0;
    for (QLineEdit* line : findChildren<QLineEdit*>()) {
        line->clear();
    }
    short_text_->clear();
    long_text_->clear();
    isatz1_->setText("0");
    isatz2_->setText("0");
    // The buttons depend on whether articles are present, not on the position.
    back_->setEnabled(import_.articles().has_value());
    forward_->setEnabled(import_.articles().has_value());
}

void ArticlePage::show_article(RecordNumber position) {
    const auto& articles = import_.articles();
    // Positions run from 1 to count(). With 3 articles, 0 and 4 end here and the page stays as it
    // was.
    if (!articles || position == 0 || position > articles->count()) {
        return;
    }
    import_.carry_out("Der Artikel konnte nicht angezeigt werden!", [&] {
        // position_ moves only after the article has been loaded and shown, so after a failure the
        // buttons still count from the previous one.
        show_fields(WorkArticle(articles->load_satz(position)));
        position_ = position;
        display(currency_, articles->waehrung());
        isatz1_->setText(QString::number(position));
        isatz2_->setText(QString::number(articles->count()));
    });
}

void ArticlePage::show_fields(const WorkArticle& article) {
    // Worked out before the first field changes, so a failure here leaves the previous article
    // fully on display. An empty result is shown as a word in place of the number.
    const auto price = article.preis();
    display(number_, article.feld(Feld::number));
    display(short_text_, article.kurzt());
    display(long_text_, article.langt());
    display(price_unit_, article.feld(Feld::price_unit));
    display(price_flag_, article.feld(Feld::price_flag));
    display(unit_, article.einheit());
    display(price_, price ? decimal_text(*price, 2) : std::string("ungültig"_1252));
    display(discount_group_, article.feld(Feld::discount_group));
    display(main_group_, article.feld(Feld::main_group));
    display(group_, article.feld(Feld::group));
}

// The headings and the values in add_row must keep the same order, as nothing else ties a value to
// its column.
QWidget* make_product_group_page(Import& import, Worker work) {
    return make_group_page(
        import, std::move(work), make_list("dataw", {"Kürzel"_1252, "Warengruppe", "Bezeichnung"}),
        {"warengruppen_einlesen", "\\<Warengruppen einlesen", "Warengruppe auswählen..."_1252,
         "WRG", &Import::read_product_groups, &Import::dataw,
         [](QTreeWidget* list, const Record& group) {
             add_row(list, {group.raw("HGRUPPE"), group.raw("WGRUPPE"), group.raw("WBEZEICH")});
         }});
}

// Differs from the product groups in that WERT is read as a number and shown with three decimals;
// the other columns show the raw text.
QWidget* make_discount_group_page(Import& import, Worker work) {
    return make_group_page(
        import, std::move(work), make_list("datar", {"Gruppe", "RK", "Wert", "Gruppenbezeichnung"}),
        {"rabattgruppen_einlesen", "\\<Rabattgruppen einlesen", "Rabattgruppe auswählen..."_1252,
         "RAB", &Import::read_discount_groups, &Import::datar,
         [](QTreeWidget* list, const Record& group) {
             add_row(list, {group.raw("RGRUPPE"), group.raw("RKENN"),
                            decimal_text(group.number("WERT"), 3), group.raw("RBEZ")});
         }});
}

}  // namespace zodovez::datanorm
