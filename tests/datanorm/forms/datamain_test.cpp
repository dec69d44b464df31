/*
 * Drives the import window with mouse and keys as a user would, then checks the texts shown, the
 * settings stored and the table written. The fixture sets up a site, sample files, dialogs and an
 * import, and puts the window on top of them. A modal dialog holds up the click that opens it, so
 * its handler is registered with `test::on_next_dialog` beforehand. Choosing a supplier unlocks
 * the later tabs and therefore comes before the steps on them.
 */
#include "datanorm/forms/datamain.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

#include "../support/import_site.h"
#include "base/text.h"
#include "datanorm/forms/window_dialogs.h"
#include "platform/file_system.h"
#include "sample/datanorm.h"
#include "support/forms/driving.h"
#include "widgets/qt_text.h"

namespace zodovez::datanorm {
namespace {

using test::click;
using test::control;
using testing::ElementsAre;
using testing::HasSubstr;

// The values serve as tab indexes, so their order has to match that of the tabs in the window.
enum Tab { hinweise, lieferant, parameter, artikel, warengruppen, rabattgruppen, preiszuordnung };

Import start(test::ImportSite& site, Dialogs& dialogs) {
    // Lets go of the import that the site already holds before another is opened on the same
    // context.
    site.import.reset();
    return Import::dn5(site.context, dialogs).value();
}

class ImportWindow : public testing::Test {
protected:
    ImportWindow() { test::show(window); }

    // Clicks the tab instead of setting the index, so a locked tab stays out of reach as it does
    // for a user. `tabs` names the tab widget, which may also be the inner one, "preise".
    void open_tab(int tab, const char* tabs = "seiten") {
        QTabBar* bar = control<QTabWidget>(window, tabs).tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }

    void choose_supplier(int row) {
        open_tab(lieferant);
        test::on_next_dialog([row](QWidget& dialog) {
            auto& list = control<QTreeWidget>(dialog, "liste");
            // Item rectangles are given in the coordinates of the viewport, so the click has to go
            // there and not to the list itself.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                              list.visualItemRect(list.topLevelItem(row)).center());
            test::save_screenshot(dialog, "normbridge-lieferantenauswahl");
            click(dialog, "uebernehmen");
        });
        click(window, "auswahl");
        test::show(window);
    }

    // Two dialogs follow each other: the file picker and then the header of the chosen file.
    // `answer` names the button pressed in the second, and "abbrechen" leaves the file unread. A
    // file passed in has to carry the date 01.03.2024.
    void read_file(const char* button, const Path& file, const char* answer = "weiter") {
        test::on_next_dialog([&](QWidget& picker) {
            // Registered while the picker is still open, because pressing Return there leads to
            // the header dialog. Both handlers run before `click` returns, so capturing by
            // reference is enough.
            test::on_next_dialog([&](QWidget& header) {
                EXPECT_EQ(control<QLineEdit>(header, "datum").text(), "01.03.2024");
                click(header, answer);
            });
            // This is the object name inside Qt's own file dialog, so the step depends on that
            // dialog being used rather than the native one.
            auto& name = control<QLineEdit>(picker, "fileNameEdit");
            name.setText(to_qt(file));
            test::press(name, Qt::Key_Return);
        });
        click(window, button);
        test::show(window);
    }

    void pick(const char* box, int entry) {
        auto& list = control<QComboBox>(window, box);
        // An empty box has index -1 and is therefore walked downwards. The limit of ten presses
        // ends the loop when the entry cannot be reached.
        for (int press = 0; press < 10 && list.currentIndex() != entry; ++press) {
            test::press(list, list.currentIndex() < entry ? Qt::Key_Down : Qt::Key_Up);
        }
    }

    /// Puts `text` into the box, typed key by key or pasted over what it held, and leaves it.
    void enter(QDoubleSpinBox& box, const QString& text, bool pasted) {
        if (pasted) {
            QGuiApplication::clipboard()->setText(text);
            box.setFocus();
            box.selectAll();
            test::press(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            test::type(box, text);
        }
        test::press(box, Qt::Key_Tab);
    }

    // Reads the Qt property `text`, which labels, line edits and spin boxes share. For a widget
    // without that property the result is empty.
    std::string text(const char* name) {
        return from_qt(control(window, name).property("text").toString()).value();
    }
    bool enabled(const char* name) { return control(window, name).isEnabled(); }
    void screenshot(std::string_view name) {
        test::save_screenshot(window, concat("normbridge-", name));
    }

    // The order of these members matters: each is built from ones above it, and they are destroyed
    // in reverse, so the window goes before the import it shows.
    test::ImportSite site;
    sample::DatanormFiles files = sample::write_datanorm_files(site.root / "Preisliste");
    WindowDialogs dialogs;
    Import import = start(site, dialogs);
    Datamain window{import};
};

TEST_F(ImportWindow, LeadsFromTheSupplierToTheTransfer) {
    screenshot("hinweise");
    // Without a supplier the click has no effect and the first tab stays open.
    open_tab(artikel);
    EXPECT_EQ(control<QTabWidget>(window, "seiten").currentIndex(), hinweise);
    choose_supplier(1);
    const Supplier supplier = import.suppliers().at(1);
    EXPECT_EQ(text("firma"), supplier.firma);
    // A supplier alone is not enough to finish, as no articles have been read yet.
    EXPECT_FALSE(enabled("fertigstellen"));
    screenshot("lieferant");

    open_tab(parameter);
    click(window, "kuerzel");
    click(window, "vor1");
    test::type(control(window, "praefix"), "bh-");
    test::type(control(window, "mwst"), "19");
    test::type(control(window, "lagerort"), "Halle 2");
    click(window, "ausimport2");
    screenshot("parameter");

    open_tab(artikel);
    // Cancelling at the header must leave no articles behind, so there is nothing to page through.
    read_file("artikel_einlesen", files.articles, "abbrechen");
    EXPECT_FALSE(enabled("vorwaerts"));
    read_file("artikel_einlesen", files.articles);
    // Going back from the first article stays there, and the 60 steps forward, more than the 49
    // needed, have to stop at 50.
    click(window, "zurueck");
    EXPECT_EQ(text("isatz1") + "/" + text("isatz2"), "1/50");
    for (int step = 0; step < 60; ++step) {
        click(window, "vorwaerts");
    }
    EXPECT_EQ(text("isatz1"), "50");
    // The sample articles count from 0, so number 49 is the fiftieth.
    EXPECT_EQ(text("feld3"), sample::listed_article(49).number);
    screenshot("artikel");

    open_tab(warengruppen);
    read_file("warengruppen_einlesen", files.product_groups);
    EXPECT_EQ(control<QTreeWidget>(window, "dataw").topLevelItem(0)->text(0), "BEF");
    screenshot("warengruppen");
    open_tab(rabattgruppen);
    read_file("rabattgruppen_einlesen", files.discount_groups);
    EXPECT_EQ(control<QTreeWidget>(window, "datar").topLevelItem(2)->text(2), "0,750");
    screenshot("rabattgruppen");

    open_tab(preiszuordnung);
    test::type(control(window, "aw5"), "7,5");
    EXPECT_EQ(text("ae5"), "92,50");
    screenshot("preiszuordnung");

    click(window, "fertigstellen");
    EXPECT_FALSE(window.isVisible());
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("abgeschlossen")));
    const Table data003 = site.data003();
    ASSERT_EQ(data003.record_count(), 50U);
    const Record article = data003.read(1);
    // The prefix was typed as "bh-" and is stored in capitals.
    EXPECT_EQ(article.trimmed("ARTNR"), "BH-SAN-100001");
    EXPECT_EQ(article.trimmed("LIEFERNR"), supplier.liefernr);
    EXPECT_EQ(article.trimmed("ARTGRUPPE"), "Sanitärtechnik"_1252);
    EXPECT_EQ(article.trimmed("LAGERORT"), "Halle 2");
    EXPECT_EQ(article.number("EKNETTO"), 4.76);
    EXPECT_EQ(article.number("VKNETTO2"), 6.29);
    EXPECT_EQ(article.number("VKBRUTTO1"), 8.09);
}

// Leaving the supplier dialog with Esc drops the supplier chosen before, which locks the transfer
// although the articles are still loaded. Choosing one again unlocks it without reading the file a
// second time.
TEST_F(ImportWindow, CancellingTheSupplierDialogLocksTheTransfer) {
    choose_supplier(0);
    open_tab(artikel);
    read_file("artikel_einlesen", files.articles);
    EXPECT_TRUE(enabled("fertigstellen"));

    open_tab(lieferant);
    test::on_next_dialog([](QWidget& dialog) { test::press(dialog, Qt::Key_Escape); });
    click(window, "auswahl");
    EXPECT_EQ(text("firma"), "");
    EXPECT_FALSE(enabled("fertigstellen") || enabled("notizen"));

    choose_supplier(0);
    EXPECT_TRUE(enabled("fertigstellen"));
    // Esc leaves the main window open, while the cancel button closes it and writes no article.
    test::press(window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    click(window, "abbrechen");
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(site.data003().record_count(), 0U);
}

TEST_F(ImportWindow, ParametersBelongToTheirSupplierAndDigitsAreChecked) {
    choose_supplier(0);
    open_tab(parameter);
    EXPECT_EQ(text("mwst"), "16,0");
    // These fields stay locked until `kuerzel` is clicked.
    EXPECT_FALSE(enabled("stellen") || enabled("vor1") || enabled("praefix"));
    click(window, "kuerzel");
    click(window, "vor2");
    click(window, "aufstock");

    QWidget& digits = control(window, "stellen");
    // One above the highest number allowed. The check comes when the field is left, here by a
    // click on another tab.
    test::type(digits, "14");
    open_tab(artikel);
    // Lets pending events run first, so that the warning and the return of the focus can be seen.
    QApplication::processEvents();
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("zwischen 4 und 13")));
    EXPECT_TRUE(digits.isVisible() && digits.hasFocus());
    // The refused number is not stored. The setting still has its starting value.
    EXPECT_EQ(import.settings().stellen, 0);
    test::type(digits, "13");
    test::press(digits, Qt::Key_Tab);

    // The other supplier shows settings of its own, and going back brings up what was entered for
    // the first. The valid 13 causes no further warning.
    choose_supplier(1);
    EXPECT_FALSE(control<QRadioButton>(window, "vor2").isChecked() || enabled("stellen"));
    choose_supplier(0);
    EXPECT_TRUE(control<QRadioButton>(window, "vor2").isChecked());
    EXPECT_EQ(text("stellen"), "13");
    EXPECT_EQ(site.ui.warnings.size(), 1U);
}

TEST_F(ImportWindow, TabEntersAnOptionGroupAtTheChosenOption) {
    choose_supplier(0);
    open_tab(parameter);
    click(window, "kuerzel");
    const auto focused = [&] { return window.focusWidget()->objectName().toStdString(); };
    // Puts the focus on `start`, presses Tab or Shift+Tab and names the widget reached. Qt reports
    // Shift+Tab as a key of its own, `Key_Backtab`.
    const auto press_from = [&](const char* start, bool back) {
        control(window, start).setFocus();
        test::press(*window.focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
        return focused();
    };
    // Long texts are chosen, no position is, and the first treatment of existing articles is.
    EXPECT_EQ(press_from("notizen", true), "kurztext2");
    // With no option chosen, Tab enters the group at its first one.
    EXPECT_EQ(press_from("kuerzel", false), "vor1");
    EXPECT_EQ(press_from("neuimport", false), "ausimport1");

    click(window, "ausimport3");
    EXPECT_EQ(import.settings().ausimport, Treatment::overwrite);
    EXPECT_EQ(press_from("neuimport", false), "ausimport3");
    // An arrow key inside the group also chooses, so going up from the third option stores the
    // second, and Tab then enters there.
    test::press(*window.focusWidget(), Qt::Key_Up);
    EXPECT_EQ(import.settings().ausimport, Treatment::prices_only);
    EXPECT_EQ(press_from("neuimport", false), "ausimport2");
}

// The field and the stored setting have to be cut at the same length, 25 characters for the
// storage place and 5 for the prefix. Each `kept` text fills its field, so its size is also the
// limit named in the tip.
TEST_F(ImportWindow, TextFieldsTakeWhatIsStoredAndSaySoWhenFull) {
    choose_supplier(0);
    open_tab(parameter);
    click(window, "kuerzel");
    const struct {
        const char* field;
        std::string typed, kept;
        std::string SupplierSettings::*stored;
    } cases[] = {
        {"lagerort", "Halle 2, Regal 14, Fach 3 oben links", "Halle 2, Regal 14, Fach 3",
         &SupplierSettings::lagerort},
        {"praefix", "bh-sa1", "BH-SA", &SupplierSettings::praefix},
    };
    for (const auto& c : cases) {
        // A tip left from the case before must not pass for the one expected now.
        QToolTip::hideText();
        test::type(control(window, c.field), to_qt(c.typed));
        EXPECT_EQ(text(c.field), c.kept);
        EXPECT_EQ(import.settings().*c.stored, c.kept);
        EXPECT_EQ(from_qt(QToolTip::text()).value_or(""),
                  concat("Höchstens "_1252, std::to_string(c.kept.size()), " Zeichen"));
    }
}

TEST_F(ImportWindow, ExamplesShowWhatTheTransferWouldCompute) {
    choose_supplier(0);
    open_tab(preiszuordnung);
    auto& operant = control<QComboBox>(window, "af3");
    EXPECT_EQ(text("ae3"), "77,25");
    // Another kind of calculation refills the operand box and leaves it without a choice, hence
    // the index -1.
    pick("ar3", 3);
    EXPECT_EQ(operant.itemText(0), "Faktor");
    EXPECT_EQ(operant.currentIndex(), -1);
    EXPECT_EQ(text("ae3"), "168,75");
    pick("af3", 0);
    // The example is 1000 times a factor of 3. Typing "1.25" then means 1,25 and gives 1.250,00.
    test::type(control(window, "abi2"), "1000");
    EXPECT_EQ(text("ae3"), "3.000,00");
    test::type(control(window, "aw3"), "1.25");
    EXPECT_EQ(text("ae3"), "1.250,00");
    // The first entry switches the rule off: the example falls to zero and the other inputs of the
    // row are locked.
    pick("as3", 0);
    EXPECT_EQ(text("ae3"), "0,00");
    EXPECT_FALSE(enabled("ar3") || enabled("aw3") || enabled("af3"));

    open_tab(1, "preise");
    EXPECT_EQ(text("be3"), "75,00");
    open_tab(2, "preise");
    EXPECT_EQ(text("ce1"), "120,00");
}

TEST_F(ImportWindow, PageKeysTurnPagesAndLeaveTheDropDownsAlone) {
    // Gives the outer page and the inner price page together, since one key press may change
    // either.
    const auto pages = [&] {
        return std::pair(control<QTabWidget>(window, "seiten").currentIndex(),
                         control<QTabWidget>(window, "preise").currentIndex());
    };
    // Looks up the focused widget at every press, because turning a page may move the focus.
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        test::press(*QApplication::focusWidget(), key, modifiers);
    };
    // Gives a widget in the window the focus, which the following presses need.
    test::press(window, Qt::Key_Tab);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(pages().first, lieferant);
    press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(pages().first, hinweise) << "the tabs that want a supplier are skipped";

    choose_supplier(0);
    open_tab(preiszuordnung);
    click(window, "aw3");
    // Steps back from the value to the drop-down in front of it, so the plain page keys below go
    // to that box.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    auto& rechenart = control<QComboBox>(window, "ar3");
    ASSERT_TRUE(rechenart.hasFocus());
    const Rule stored = import.settings().blocks[list_block].rules[2];
    // Without Ctrl these keys would normally pick another entry in a drop-down and so alter the
    // price rule unnoticed.
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home}) {
        press(key);
        EXPECT_EQ(from_qt(rechenart.currentText()), stored.rechenart) << key;
    }

    const struct {
        Qt::Key key;
        // The inner pages 0 to 2 are turned first, and after the last one the outer tabs start
        // over at the first. On the way back the inner page is still 2, so it goes down to 0
        // before the previous outer tab opens.
        std::pair<int, int> pages;
    } turns[] = {{Qt::Key_PageDown, {preiszuordnung, 1}}, {Qt::Key_PageDown, {preiszuordnung, 2}},
                 {Qt::Key_PageDown, {hinweise, 2}},       {Qt::Key_PageUp, {preiszuordnung, 2}},
                 {Qt::Key_PageUp, {preiszuordnung, 1}},   {Qt::Key_PageUp, {preiszuordnung, 0}},
                 {Qt::Key_PageUp, {rabattgruppen, 0}},    {Qt::Key_PageUp, {warengruppen, 0}}};
    for (const auto& turn : turns) {
        press(turn.key, Qt::ControlModifier);
        EXPECT_EQ(pages(), turn.pages);
    }
    EXPECT_EQ(import.settings().blocks[list_block].rules[2], stored);
}

TEST_F(ImportWindow, APointBeforeOneOrTwoDigitsIsTheCommaWhetherTypedOrPasted) {
    choose_supplier(0);
    open_tab(preiszuordnung);
    pick("ar3", 3);
    pick("af3", 0);
    // With a factor and a base of 10 the example is ten times the value, so both can be compared
    // in each case.
    test::type(control(window, "abi2"), "10");
    auto& wert = control<QDoubleSpinBox>(window, "aw3");
    // Three digits after a point make it a thousands separator, so "1.250" is 1250. In "12.345.67"
    // the first point groups and the last one is the comma.
    const struct {
        QString given;
        double wert;
        std::string_view example;
    } cases[] = {
        {"1.25", 1.25, "12,50"},          {"2.5", 2.5, "25,00"},
        {"1,25", 1.25, "12,50"},          {"1.250", 1250, "12.500,00"},
        {"1.250,5", 1250.5, "12.505,00"}, {"12.345.67", 12345.67, "123.456,70"},
    };
    for (const auto& c : cases) {
        for (const bool pasted : {false, true}) {
            // Starts each case from 7, so an entry that was not taken cannot be mistaken for the
            // same value left by the case before.
            enter(wert, "7", false);
            enter(wert, c.given, pasted);
            const std::string how = concat(pasted ? "pasted " : "typed ", from_qt(c.given).value());
            EXPECT_EQ(import.settings().blocks[list_block].rules[2].wert, c.wert) << how;
            EXPECT_EQ(text("ae3"), c.example) << how;
        }
    }
}

/// The lines of the box that do not show whole, or only after a wrap.
std::vector<std::string> lines_not_shown_whole(const QPlainTextEdit& box) {
    std::vector<std::string> lines;
    for (QTextBlock block = box.document()->begin(); block.isValid(); block = block.next()) {
        QTextCursor end(block);
        end.movePosition(QTextCursor::EndOfBlock);
        // Compares where the cursor stands at the beginning and at the end of a line of text.
        // Different heights mean that it was wrapped.
        const QRect first = box.cursorRect(QTextCursor(block));
        const QRect last = box.cursorRect(end);
        // A negative left edge means the view is scrolled sideways, and an end beyond the viewport
        // means the line is cut off.
        if (first.top() != last.top() || first.left() < 0 ||
            last.bottom() >= box.viewport()->height() || last.right() >= box.viewport()->width()) {
            lines.push_back(block.text().toStdString());
        }
    }
    return lines;
}

TEST_F(ImportWindow, ArticleTextsShowEachLineWhole) {
    constexpr std::string_view short_text[] = {"WARMWASSER-WAERMEPUMPE WWK 200, WEISS/MM",
                                               "MIT WAERMETAUSCHER UND WW-SPEICHER 200 L"};
    constexpr std::string_view long_text[] = {
        "WANDMONTAGE MIT MITGELIEFERTEM MATERIAL, MAXIMALE WASSERTEMPERATUR 65C",
        "Abmessungen: Hoehe 1.820 mm, Durchmesser 650 mm, Gewicht 96 kg (leer)!"};
    // Keeps the samples at 40 and 70 characters, so that a later change of wording cannot make the
    // test easier without notice.
    static_assert(short_text[0].size() == 40 && short_text[1].size() == 40);
    static_assert(long_text[0].size() == 70 && long_text[1].size() == 70);
    const Path file = site.root / "Preisliste" / "DATANORM.002";
    // The article refers to its long text by the key TWP-200, which both T records repeat. The
    // date in the first record is the one `read_file` expects in the header dialog.
    platform::write_file(
        file, concat("V;050;A;20240301;EUR;Preisliste;(c) Muster;MUS;Muster KG;Vertrieb;Verkauf;"
                     "Am Hang 1;D;34117;Kassel;\r\n",
                     "A;N;WP-200;", short_text[0], ";", short_text[1],
                     ";PCE;1;1;249000;;HEI;PUMPEN;WP;;;;;;;;;;4;TWP-200;;;;;;\r\n",
                     "T;N;TWP-200;1;01;", long_text[0], ";\r\nT;N;TWP-200;1;02;", long_text[1],
                     ";\r\nE;5;Ende der Datei;\r\n"));
    choose_supplier(0);
    open_tab(artikel);
    read_file("artikel_einlesen", file);
    auto& kurzt = control<QPlainTextEdit>(window, "kurzt");
    auto& langt = control<QPlainTextEdit>(window, "langt");
    EXPECT_EQ(kurzt.toPlainText().toStdString(), concat(short_text[0], "\n", short_text[1]));
    EXPECT_EQ(langt.document()->blockCount(), 4);
    EXPECT_THAT(lines_not_shown_whole(kurzt), testing::IsEmpty());
    EXPECT_THAT(lines_not_shown_whole(langt), testing::IsEmpty());
    screenshot("artikel-texte");
}

TEST_F(ImportWindow, APointThatGroupsNoThousandsIsNeverTakenForOne) {
    choose_supplier(0);
    open_tab(preiszuordnung);
    pick("ar3", 3);
    pick("af3", 0);
    auto& wert = control<QDoubleSpinBox>(window, "aw3");
    // Typing stops at the key that makes the number unreadable, and such a paste is refused.
    const struct {
        QString given;
        double typed, pasted;
    } cases[] = {
        {".5", 0.5, 0.5},   {"0.125", 0.12, 7},     {"1.25.", 1.25, 7},
        {"12.5.", 12.5, 7}, {"1.2345,00", 1234, 7}, {"12.345.", 12345, 12345},
    };
    // Typed "1.2345,00" is 1234 after the fourth digit, the 5 is refused and ",00" still fits.
    // Pasted as a whole it is unreadable, so the 7 entered before stays. "12.345." reads as 12345
    // either way.
    for (const auto& c : cases) {
        for (const bool pasted : {false, true}) {
            enter(wert, "7", false);
            enter(wert, c.given, pasted);
            const std::string how = concat(pasted ? "pasted " : "typed ", from_qt(c.given).value());
            EXPECT_DOUBLE_EQ(import.settings().blocks[list_block].rules[2].wert,
                             pasted ? c.pasted : c.typed)
                << how;
        }
    }
}

TEST_F(ImportWindow, HeaderAndProgressWindowsShowWhatTheyAreGiven) {
    FileHeader header = datanorm_v(site.context, files.articles).value();
    header.datei = Path::from_utf8("D:/Preislisten/DATANORM.001");
    test::on_next_dialog([](QWidget& dialog) {
        EXPECT_THAT(control<QPlainTextEdit>(dialog, "adresse").toPlainText().toStdString(),
                    testing::EndsWith("12\n34117 Kassel"));
        test::save_screenshot(dialog, "normbridge-infosatz");
        // Esc counts as a refusal, so `confirm` returns false.
        test::press(dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogs.confirm(header));

    Fort fort(&window, "Lese Daten! Bitte warten...");
    test::show(fort);
    fort.show_percent(40);
    test::save_screenshot(fort, "normbridge-fortschritt");
    // The progress window ignores a request to close and stays on screen.
    fort.close();
    EXPECT_TRUE(fort.isVisible());
}

}  // namespace
}  // namespace zodovez::datanorm
