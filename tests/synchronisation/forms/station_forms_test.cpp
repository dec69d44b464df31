/*
 * Tests the list of stations and the dialog for one station, from the typed input to the row in
 * the station table. Helpers find controls by object name within a page, as the same names repeat
 * on the pages and panels. The fixture builds on Desk, which supplies the site and the station
 * table, and adds the mail accounts that the list offers. Most tests prepare stations and
 * accounts, work a form with keys and clicks, and read the table or SYNCKTO.INF afterwards. Others
 * look at locked switches, length limits, small screens and the order of the Tab key.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include "mailer/accounts/account_text.h"
#include "support/forms/driving.h"
#include "synchronisation/desk.h"
#include "synchronisation/forms/remotesetup1.h"
#include "synchronisation/forms/syncsetup.h"
#include "widgets/qt_text.h"

namespace zodovez::synchronisation {
namespace {

using test::click;
using test::control;
using test::on_next_dialog;
using test::press;
using testing::ElementsAre;
using testing::HasSubstr;
using std::literals::operator""sv;

void enter(QWidget& form, const char* name, const QString& text) {
    // Callers pass a page rather than the whole dialog, because a name such as Text2 stands for
    // different fields on the general page and on a table's page.
    test::type(control(form, name), text);
}

// Finds the page by name without turning to it, so it works whichever tab is on top.
QWidget& general_page(QWidget& dialog) { return control(dialog, "Allgemein1"); }

/// Clicks the tab of that caption, and gives the page that is then on top.
QWidget& turn_to(QWidget& dialog, std::string_view caption) {
    auto& pages = control<QTabWidget>(dialog, "Pageframe1");
    for (int page = 0; page < pages.count(); ++page) {
        if (pages.tabText(page) == to_qt(caption)) {
            // Clicks the tab itself, as a user does, so a tab that is locked stays unturned. An
            // unknown caption makes no click, and the page on top is returned as it is.
            QTest::mouseClick(pages.tabBar(), Qt::LeftButton, {},
                              pages.tabBar()->tabRect(page).center());
        }
    }
    return *pages.currentWidget();
}

void tick(QWidget& page, const char* panel, std::initializer_list<const char*> boxes) {
    for (const char* box : boxes) {
        // Clicks in the order given. This matters, since Check1 unlocks the other boxes, and a
        // name listed twice is switched on and off again.
        click(control(page, panel), box);
    }
}

void name_station(QWidget& dialog, const QString& name, const QString& address) {
    // The name and address fields are locked until this box is ticked, so it has to come first.
    click(general_page(dialog), "Check1");
    enter(general_page(dialog), "Text2", name);
    enter(general_page(dialog), "Text3", address);
}

/// The names of the panel's boxes that can be used.
std::string usable(const QWidget& panel) {
    std::vector<std::string> names;
    for (const char* name :
         {"Check1", "Check2", "Check3", "Check4", "Check5", "Check6", "Text2", "Spinner1"}) {
        // A box that the panel lacks is treated like one that is locked. The fixed order of names
        // makes the result comparable as one text.
        if (const auto* box = panel.findChild<QWidget*>(name); box != nullptr && box->isEnabled()) {
            names.emplace_back(name);
        }
    }
    return join(names, " ");
}

class StationForms : public Desk {
protected:
    void write_accounts(std::initializer_list<const char*> names) {
        std::string ini;
        for (const char* name : names) {
            // The account file is written anew with just these accounts, and their order is the
            // order in which the list form offers them.
            ini += mailer::section_text({.konto = name, .anzeigename = "x", .emailadresse = "x@y"});
        }
        platform::write_file(site.context.windows.folder / "JOXMAIL.INI", ini);
    }

    // The file that keeps the account chosen in the list form. It is written when that form
    // closes.
    std::string stored_account() { return platform::read_file_if_present(site / "SYNCKTO.INF"); }

    std::vector<std::string> stored_names() {
        std::vector<std::string> names;
        for (const Record& row : stations->rows()) {
            names.push_back(row.trimmed("BEZEICH"));
        }
        return names;
    }
};

TEST_F(StationForms, AddedStationIsStoredWithItsDerivedLists) {
    write_accounts({"Zentrale"});
    // This station takes row 0, so the one added through the dialog is looked for at index 1.
    add_station("Filiale Nord", "nord@example.org");
    Remotesetup1 list(site.context, *stations);
    test::show(list);

    on_next_dialog([](QWidget& dialog) {
        name_station(dialog, to_qt("Außendienst Süd"_1252), "sued@example.org");
        enter(general_page(dialog), "Text4", "zentrale@example.org");
        enter(general_page(dialog), "Text5", "chef@example.org");
        // The window title follows the typed name before anything has been stored.
        EXPECT_EQ(dialog.windowTitle(),
                  to_qt("Synchronisationseinstellungen für: Außendienst Süd"_1252));
        test::save_screenshot(dialog, "relaydesk-general");

        QWidget& customers = turn_to(dialog, "Kunden");
        tick(customers, "Synctool1", {"Check1", "Check2", "Check5"});
        tick(customers, "Synctool2", {"Check1", "Check2", "Check6"});
        // The x is dropped and the digits are cut to six: "20x000099" becomes 20000099 and is
        // stored as "200000".
        enter(customers, "Text2", "20x000099");
        enter(customers, "Spinner1", "25");
        test::save_screenshot(dialog, "relaydesk-table");
        tick(turn_to(dialog, "Aufträge"_1252), "Synctool1", {"Check1", "Check5", "Check3"});
        // Check1 is clicked first and last, so the articles end switched off after Check2 and
        // Check4 were ticked.
        tick(turn_to(dialog, "Artikel"), "Synctool2", {"Check1", "Check2", "Check4", "Check1"});
        click(dialog, "Command3");
    });
    click(list, "Command1");
    test::save_screenshot(list, "relaydesk");

    const Record row = stations->rows().at(1);
    // On Synctool1 both DATA001 and DATA010 have Check1 and Check5, so both appear in HOSTDBF and
    // REM_MODIFY. Check2 puts DATA001 into REM_NEW, and Check3 puts DATA010 into REM_GEBUCH. The
    // order within a list is checked too: HOSTDBF begins with DATA010, REM_MODIFY with DATA001.
    const std::pair<const char*, std::string_view> expected[] = {
        {"BEZEICH", "Außendienst Süd"_1252},
        {"EMAILADR", "sued@example.org"},
        {"REM_EMAILT", "zentrale@example.org"},
        {"REM_FEHLER", "chef@example.org"},
        {"HOSTDBF", "DATA010;DATA001"},
        {"REM_MODIFY", "DATA001;DATA010"},
        {"REM_NEW", "DATA001"},
        {"REM_GEBUCH", "DATA010"},
        {"REMTOSEND", "DATA001"},
        {"HOS_NEW", "DATA001"},
        {"HOS_MODIFY", ""},
        {"HOS_GEBUCH", ""},
        {"HD001_ABN", "200000"}};
    for (const auto& [field, text] : expected) {
        EXPECT_EQ(row.trimmed(field), text) << field;
    }
    EXPECT_EQ(row.number("HD001_ANZ"), 25);
    // The articles were switched off again, so DATA003 is missing from the lists above, but their
    // single switches keep what was ticked.
    EXPECT_TRUE(row.logical("HD001_NKR") && row.logical("RD003_NEW") && row.logical("RCHBESTAND"));
    EXPECT_FALSE(row.logical("HCHBESTAND"));
    // The list moves its selection to the station just added.
    EXPECT_EQ(control<QTreeWidget>(list, "List1").currentItem()->text(0),
              to_qt("Außendienst Süd"_1252));
}

TEST_F(StationForms, EachPageOffersItsSwitchesOnceTheyAreUnlocked) {
    Syncsetup dialog(site.context, *stations, stations->blank_row());
    test::show(dialog);
    // While the station is locked, a click on another tab leaves the general page on top.
    EXPECT_EQ(&turn_to(dialog, "Kunden"), &general_page(dialog));
    EXPECT_FALSE(control(general_page(dialog), "Text2").isEnabled());
    click(general_page(dialog), "Check1");

    const struct {
        std::string_view caption;
        // The switches are those that a page has beyond the usual ones, each with a leading blank
        // so that they can be set into the expected text as they are.
        const char *table, *switches;
        bool numbers;
    } pages[] = {{"Kunden", "DATA001", "", true},
                 {"Lieferanten", "DATA004", "", true},
                 {"Artikel", "DATA003", " Check4", true},
                 {"Angebote", "DATA007", "", true},
                 {"Aufträge"_1252, "DATA010", " Check3", true},
                 {"Rechnungen", "DATA011", " Check3", true},
                 {"Offene Posten", "DATA215", "", false},
                 {"Bestellungen", "DATA012", " Check3", true},
                 {"Kassenbuch", "DATA216", "", false},
                 {"Kosten", "DATA300", " Check3", true},
                 {"Reklamationen", "DATA013", "", true},
                 {"Seriennummern", "DATA014", "", false},
                 {"Gerätepass"_1252, "DATA015", "", false}};
    int place = 0;
    for (const auto& p : pages) {
        QWidget& page = turn_to(dialog, p.caption);
        EXPECT_EQ(page.objectName(), p.table);
        // The general page has index 0, so the tables begin at 1 and must follow in the order of
        // the list above.
        EXPECT_EQ(control<QTabWidget>(dialog, "Pageframe1").currentIndex(), ++place);
        // Before the first tick a panel offers nothing but Check1.
        EXPECT_EQ(usable(control(page, "Synctool2")), "Check1");
        tick(page, "Synctool1", {"Check1"});
        tick(page, "Synctool2", {"Check1"});
        // For the articles this gives "Check1 Check2 Check4 Check5". Synctool2 adds Check6 where
        // the page deals with numbers, and Synctool1 does not have it.
        const std::string both = concat("Check1 Check2", p.switches, " Check5");
        EXPECT_EQ(usable(control(page, "Synctool1")), both) << p.table;
        EXPECT_EQ(usable(control(page, "Synctool2")), both + (p.numbers ? " Check6" : ""));
    }
    QWidget& customers = turn_to(dialog, "Kunden");
    // Check6 unlocks the first number and the count. Taking Check1 away afterwards locks them
    // again together with all the other switches.
    tick(customers, "Synctool2", {"Check6"});
    EXPECT_THAT(usable(control(customers, "Synctool2")), HasSubstr("Text2 Spinner1"));
    tick(customers, "Synctool2", {"Check1"});
    EXPECT_EQ(usable(control(customers, "Synctool2")), "Check1");
}

/// Whether the control lies whole within the form's client area, and a wrapped text has the
/// height that it needs.
bool shows_whole(const QWidget& control, const QWidget& form) {
    // Null for everything but a label, so other controls are judged by their position alone.
    const auto* text = qobject_cast<const QLabel*>(&control);
    // mapTo() translates through all the parents in between, so a control deep inside a panel is
    // compared in the form's own coordinates.
    return form.rect().contains(QRect(control.mapTo(&form, QPoint(0, 0)), control.size())) &&
           (text == nullptr || !text->wordWrap() ||
            text->height() >= text->heightForWidth(text->width()));
}

TEST_F(StationForms, DialogFitsSmallScreensAtTheirScale) {
    // A window's title and borders, as the system draws them around the client area.
    const QSize frame(16, 39);
    const struct {
        const char* screen;
        QSize available;  ///< without the task bar, in the pixels of the screen
        double scale;
    } screens[] = {{"1366x768 at 150 %", {1366, 708}, 1.5}, {"1280x720 at 100 %", {1280, 680}, 1}};
    Syncsetup dialog(site.context, *stations, stations->blank_row());
    test::show(dialog);
    click(general_page(dialog), "Check1");
    // Equal least and greatest sizes would mean a fixed window, which could not follow the sizes
    // tried below.
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize()) << "the dialog cannot be resized";

    for (const auto& s : screens) {
        // Turns screen pixels into the units of the dialog, then takes off the frame: 1366x708 at
        // 1.5 gives 911x472, which leaves 895x433 for the client area.
        const QSize room = (QSizeF(s.available) / s.scale).toSize() - frame;
        // Takes the larger of the set minimum and the layout's own minimum, separately for width
        // and height.
        const QSize least = dialog.minimumSize().expandedTo(dialog.minimumSizeHint());
        // Growing the room to the least size changes nothing just when the dialog fits in both
        // directions.
        EXPECT_TRUE(room.expandedTo(least) == room)
            << s.screen << ": needs " << least.width() << "x" << least.height() << ", has "
            << room.width() << "x" << room.height();
        // Such a screen shows the dialog at its least size, and the user may enlarge it.
        for (const QSize size : {least, room}) {
            dialog.resize(size);
            // Lets the layouts take up the new size before positions are measured.
            QApplication::processEvents();
            for (const std::string_view caption : {"Grundeinstellung"sv, "Artikel"sv, "Kunden"sv}) {
                QWidget& page = turn_to(dialog, caption);
                // Searches through all levels of the page. Within this loop the name control means
                // the widget and hides the helper function, which is used again after it.
                for (QWidget* control : page.findChildren<QWidget*>()) {
                    EXPECT_TRUE(!control->isVisible() || shows_whole(*control, dialog))
                        << s.screen << ", " << size.width()
                        << " wide: " << control->objectName().toStdString() << " on " << caption;
                }
            }
            // This button lies outside the pages, so it is checked separately once per size.
            EXPECT_TRUE(shows_whole(control(dialog, "Command5"), dialog)) << s.screen;
        }
    }
}

TEST_F(StationForms, ApplyStoresOneRowAndCancelDropsOnlyTheRest) {
    // Command4 leaves without storing and Command3 stores. Both rounds begin with the same steps,
    // so the last button makes the difference.
    for (const char* last_button : {"Command4", "Command3"}) {
        Syncsetup dialog(site.context, *stations, stations->blank_row());
        test::show(dialog);
        click(general_page(dialog), "Check1");
        // There is nothing to apply until something has been typed.
        EXPECT_FALSE(control(dialog, "Command5").isEnabled());
        enter(general_page(dialog), "Text2", "applied");
        click(dialog, "Command5");
        enter(general_page(dialog), "Text2", "typed later");
        click(dialog, last_button);
        EXPECT_FALSE(dialog.isVisible());
    }
    // The first round keeps what was applied and drops the later text. In the second, the later
    // text replaces the applied one in the same row, so two rounds leave two rows and not three.
    EXPECT_THAT(stored_names(), ElementsAre("applied", "typed later"));
}

TEST_F(StationForms, BadInputIsRefusedAndStaysInTheDialog) {
    // Stored beforehand for the last case, whose address differs from this one in case and in the
    // places of the dot and the at sign, but still collides with it.
    add_station("Nord", "nord@a.de");
    const struct {
        QString name;
        // Most cases leave the host address empty, which is accepted. Those that fill it have a
        // valid name and station address, so the host field is what is refused.
        const char *address, *message, *host = "";
    } cases[] = {
        {" ", "b@a.de", "Ohne eine Bezeichnung"},
        {QString::fromUtf16(u"Łódź"), "b@a.de", "Das Feld 'Bezeichnung'"},
        {"West", "..\\b@a.de", "kein Ordnername"},
        {"West", "nul", "kein Ordnername"},
        {"West", "Lager Halle 2", "'Lager Halle 2' im Feld 'E-Mail-Adresse (Remote)' ist ung"},
        {"West", "@a.de", "'@a.de' im Feld 'E-Mail-Adresse (Remote)'"},
        {"West", "west@a.de", "'zentrale@' im Feld 'E-Mail-Adresse (Host)'", "zentrale@"},
        {"West", "west@a.de", "'z@a..de' im Feld 'E-Mail-Adresse (Host)'", "z@a..de"},
        {"West", "west@a.de", "'z, y@a.de' im Feld", "z, y@a.de"},
        {"West", "NORD.a@de", "der Station 'Nord'"}};
    for (const auto& c : cases) {
        Syncsetup dialog(site.context, *stations, stations->blank_row());
        test::show(dialog);
        name_station(dialog, c.name, c.address);
        enter(general_page(dialog), "Text4", c.host);
        click(dialog, "Command3");
        // Empties the list of warnings for the next case, and demands exactly one message.
        EXPECT_THAT(std::exchange(site.ui.warnings, {}), ElementsAre(HasSubstr(c.message)));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(control<QLineEdit>(general_page(dialog), "Text2").text(), c.name);
    }
    // None of the refused dialogs has left a row behind.
    EXPECT_THAT(stored_names(), ElementsAre("Nord"));
}

TEST_F(StationForms, NameAndAddressesTakeNoMoreThanTheTableKeepsAndSaySo) {
    Syncsetup dialog(site.context, *stations, stations->blank_row());
    test::show(dialog);
    click(general_page(dialog), "Check1");
    const QString local(45, 'n');
    // The 45 letters and "@a.de" make exactly 50 characters, so the cut removes "xyz" and leaves a
    // valid address. That is needed for the dialog to accept it below.
    const QString typed = local + "@a.de" + "xyz";
    for (const char* name : {"Text2", "Text3", "Text4", "Text5"}) {
        auto& box = control<QLineEdit>(general_page(dialog), name);
        // Hides the tip of the box before, so that each box has to show its own.
        QToolTip::hideText();
        enter(general_page(dialog), name, typed);
        EXPECT_EQ(box.text(), typed.left(50)) << name;
        EXPECT_EQ(from_qt(QToolTip::text()).value_or(""), "Höchstens 50 Zeichen"_1252) << name;
    }
    click(dialog, "Command3");
    // REM_FEHLER is filled from Text5, the last box, and shows that all 50 characters reach the
    // table.
    EXPECT_EQ(stations->rows().at(0).trimmed("REM_FEHLER"), typed.left(50).toStdString());
}

TEST_F(StationForms, FirstNumberTakesSixDigitsAndSaysSo) {
    Syncsetup dialog(site.context, *stations, stations->blank_row());
    test::show(dialog);
    click(general_page(dialog), "Check1");
    QWidget& customers = turn_to(dialog, "Kunden");
    // Check1 has to come first, as it unlocks Check6, and that in turn unlocks the number field.
    tick(customers, "Synctool2", {"Check1", "Check6"});
    auto& first = control<QLineEdit>(customers, "Text2");
    EXPECT_EQ(first.toolTip(), to_qt("Höchstens 6 Zeichen"_1252));
    QToolTip::hideText();
    // The seventh digit is left out and the tip appears.
    enter(customers, "Text2", "1234567");
    EXPECT_EQ(first.text(), "123456");
    EXPECT_EQ(from_qt(QToolTip::text()).value_or(""), "Höchstens 6 Zeichen"_1252);
    // A letter is dropped as well, even though there is room for it.
    enter(customers, "Text2", "12a");
    EXPECT_EQ(first.text(), "12");
}

TEST_F(StationForms, ListEditsAndRemovesTheSelectedStationAndPacksOnEscape) {
    write_accounts({"Zentrale"});
    for (const char* name : {"Nord", "Ost", "West"}) {
        add_station(name, concat(name, "@a.de"));
    }
    Remotesetup1 form(site.context, *stations);
    test::show(form);
    auto& list = control<QTreeWidget>(form, "List1");
    // The answers to the two questions that follow: the first click on Command2 is declined and
    // removes nothing, the second is confirmed and removes Nord.
    site.ui.answers = {false, true};
    click(form, "Command2");
    EXPECT_EQ(list.topLevelItemCount(), 3);
    click(form, "Command2");

    on_next_dialog([](QWidget& dialog) {
        enter(general_page(dialog), "Text2", "Weit im Westen");
        // Return in a text field confirms the dialog, as the new name is in the table afterwards.
        press(dialog, Qt::Key_Return);
    });
    // Worked out after the removal, when Ost and West are left and row 1 is West.
    const QPoint second = list.visualItemRect(list.topLevelItem(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second);
    press(list, Qt::Key_Escape);

    EXPECT_FALSE(form.isVisible());
    EXPECT_THAT(stored_names(), ElementsAre("Ost", "Weit im Westen"));
    // West was the third record and is now at position 2, so closing has really taken the removed
    // record out of the table.
    EXPECT_EQ(stations->rows().back().position(), 2U);
    // The identity was formed when the station was added and does not follow the new name.
    EXPECT_EQ(stations->rows().back().trimmed("EINMALID"), "4711West");
    // Closing by Escape stores the account too, though nobody chose one: it is the one that the
    // list shows by itself.
    EXPECT_EQ(stored_account(), "Zentrale");
}

TEST_F(StationForms, EnterInTheListOpensTheSelectedStation) {
    write_accounts({"Zentrale"});
    for (const char* name : {"Nord", "Ost"}) {
        add_station(name, concat(name, "@a.de"));
    }
    Remotesetup1 form(site.context, *stations);
    test::show(form);
    auto& list = control<QTreeWidget>(form, "List1");
    // Moves from the first station to the second, so that opening Ost proves that the selection
    // counts.
    press(list, Qt::Key_Down);

    std::vector<std::string> opened;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        on_next_dialog([&](QWidget& dialog) {
            opened.push_back(
                control<QLineEdit>(general_page(dialog), "Text2").text().toStdString());
            // Leaves without storing, so the table must be the same afterwards.
            click(dialog, "Command4");
        });
        // The Enter key of the number pad comes with its own modifier, as it does from a real
        // keyboard, and must work like Return.
        press(list, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }
    EXPECT_THAT(opened, ElementsAre("Ost", "Ost"));
    EXPECT_THAT(stored_names(), ElementsAre("Nord", "Ost"));
    // The focus is back in the list after the dialog, which is what lets a second key open the
    // station again.
    EXPECT_EQ(form.focusWidget(), &list);
}

TEST_F(StationForms, RemoveAndPropertiesAreOfferedWhileTheListHoldsAStation) {
    write_accounts({"Zentrale"});
    add_station("Nord", "nord@a.de");
    Remotesetup1 form(site.context, *stations);
    test::show(form);
    // A lambda rather than a value, as the state is asked for again after the removal and after
    // the addition.
    const auto offered = [&] {
        return control(form, "Command2").isEnabled() && control(form, "Command3").isEnabled();
    };
    EXPECT_TRUE(offered());
    site.ui.answers = {true};
    // Removes the last station, after which there is nothing left to remove or to open.
    click(form, "Command2");
    EXPECT_FALSE(offered());
    test::save_screenshot(form, "relaydesk-empty");

    on_next_dialog([](QWidget& dialog) {
        name_station(dialog, "Ost", "ost@a.de");
        click(dialog, "Command3");
    });
    click(form, "Command1");
    EXPECT_TRUE(offered());
}

TEST_F(StationForms, ChosenAccountIsStoredOnClosing) {
    write_accounts({"Zentrale", "Aussen", "REMOTE"});
    // Gives the account stored before, the one then shown, a key to press and the one stored after
    // closing. Without a stored account the first is taken. The Up key moves from REMOTE to
    // Aussen. A stored account that no longer exists is shown as empty, but closing keeps its name
    // in the file.
    const struct {
        const char *stored, *shown;
        std::optional<Qt::Key> key;
        const char* afterwards;
    } cases[] = {{nullptr, "Zentrale", {}, "Zentrale"},
                 {"REMOTE", "REMOTE", Qt::Key_Up, "Aussen"},
                 {"Unbekannt", "", {}, "Unbekannt"}};
    for (const auto& c : cases) {
        // The null case leaves the file out altogether, which must come first, as the later rounds
        // find the file of the round before.
        if (c.stored != nullptr) {
            platform::write_file(site / "SYNCKTO.INF", c.stored);
        }
        Remotesetup1 form(site.context, *stations);
        test::show(form);
        auto& accounts = control<QComboBox>(form, "Combo1");
        EXPECT_EQ(accounts.currentText(), c.shown);
        if (c.key) {
            press(accounts, *c.key);
        }
        click(form, "Command5");
        EXPECT_EQ(stored_account(), c.afterwards);
    }
    EXPECT_TRUE(site.ui.warnings.empty());
}

TEST_F(StationForms, AccountsOfTheMailSetupAreOfferedAfterwards) {
    Remotesetup1 form(site.context, *stations);
    test::show(form);
    // No account file has been written, so the form warns when it opens.
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("noch kein E-Mail-Konto")));
    click(form, "Command2");
    click(form, "Command3");
    // Without a station both buttons are locked, so the clicks do not even lead to a question.
    EXPECT_TRUE(site.ui.questions.empty());
    EXPECT_FALSE(control(form, "Command2").isEnabled() || control(form, "Command3").isEnabled());

    on_next_dialog([&](QWidget& accounts) {
        // Stands in for the user who adds an account in the mail setup. The file changes while
        // that form is open, and the list has to read it again when it closes.
        write_accounts({"Neu"});
        click(accounts, "Command5");
    });
    click(form, "Command4");
    EXPECT_EQ(control<QComboBox>(form, "Combo1").itemText(0), "Neu");
    click(form, "Command5");
    // The new account is offered but closing stores none, unlike a form that finds accounts when
    // it opens and stores the first.
    EXPECT_FALSE(platform::file_exists(site / "SYNCKTO.INF"));
}

TEST_F(StationForms, ListStaysOpenWhenTheAccountCannotBeStoredUntilTheUserGivesUp) {
    write_accounts({"Zentrale"});
    // A folder takes the name of the file, so writing the account has to fail.
    platform::make_folders(site / "SYNCKTO.INF\\in the way");
    Remotesetup1 form(site.context, *stations);
    test::show(form);
    // The first attempt warns and keeps the form open. The second asks a question, and then the
    // form closes although nothing could be stored.
    click(form, "Command5");
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("'SYNCKTO.INF' konnte nicht geschrieben")));
    EXPECT_TRUE(form.isVisible());

    click(form, "Command5");
    EXPECT_EQ(site.ui.questions.size(), 1U);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(StationForms, TabKeyVisitsListAddAndClose) {
    write_accounts({"Zentrale"});
    Remotesetup1 form(site.context, *stations);
    test::show(form);
    // No station is stored, so Command2 and Command3 are locked and passed over. The list stands
    // at both ends to show that the order comes full circle.
    for (const char* name : {"List1", "Command1", "Command5", "List1"}) {
        EXPECT_EQ(form.focusWidget()->objectName().toStdString(), name);
        // Sent to the control that has the focus at that moment, so each round continues from
        // where the last key led.
        press(*form.focusWidget(), Qt::Key_Tab);
    }
}

}  // namespace
}  // namespace zodovez::synchronisation
