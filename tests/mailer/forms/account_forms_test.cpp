#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

#include "mailer/accounts/account_text.h"
#include "mailer/forms/konten.h"
#include "mailer/forms/konten2.h"
#include "mailer/mail_site.h"
#include "support/forms/driving.h"
#include "support/mail/accounts.h"
#include "widgets/qt_text.h"

namespace zodovez::mailer {
namespace {

using test::click;
using test::control;

QWidget& open_page(QWidget& form, int number) {
    auto& tabs = control<QTabWidget>(form, "Pageframe1");
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {},
                      tabs.tabBar()->tabRect(number - 1).center());
    return *tabs.currentWidget();
}

void type(QWidget& page, const char* name, std::string_view text) {
    test::type(control(page, name), to_qt(text));
}

void fill_general_page(QWidget& form, std::string_view name) {
    QWidget& page = open_page(form, 1);
    type(page, "Text1", name);
    type(page, "Text2", "Müller & Söhne"_1252);
    type(page, "Text3", "zentrale@example.org");
}

QPoint place_of_row(QTreeWidget& list, int row) {
    return list.visualItemRect(list.topLevelItem(row)).center();
}

std::string enabled_controls(const QWidget& form) {
    std::vector<std::string_view> names;
    for (const auto* name : {"List1", "Command2", "Command3", "Command4"}) {
        if (control(form, name).isEnabled()) {
            names.emplace_back(name);
        }
    }
    return join(names, " ");
}

class AccountForms : public testing::Test, public MailSite {
protected:
    Path ini_path() const { return context.windows.for_reading("JOXMAIL.INI"); }
    std::string ini() const { return platform::read_file_if_present(ini_path()); }

    void add_accounts(std::initializer_list<const char*> names) {
        for (const auto* name : names) {
            test::add_account(context, {name, "Name", "a@b"});
        }
    }
};

TEST_F(AccountForms, FirstAccountIsEnteredOnThreePages) {
    Konten list(context, {"Einwahl", "ISDN"});
    test::show(list);
    EXPECT_EQ(enabled_controls(list), "");

    test::on_next_dialog([](QWidget& form) {
        fill_general_page(form, "  ");
        EXPECT_FALSE(control(form, "Command3").isEnabled() ||
                     control(form, "Command1").isEnabled());
        fill_general_page(form, " Zentrale ");
        test::save_screenshot(form, "account-general");
        click(control(form, "Page1"), "Check1");

        QWidget& servers = open_page(form, 2);
        type(servers, "Text2", "pop.example.org");
        type(servers, "Text3", "smtp.example.org");
        type(servers, "Text1", "zentrale");
        type(servers, "Text4", "abc");
        EXPECT_EQ(control<QLineEdit>(servers, "Text4").displayText(), "***");
        test::save_screenshot(form, "account-servers");

        QWidget& connection = open_page(form, 3);
        click(connection, "Option2");
        test::press(control(connection, "Combo1"), Qt::Key_End);
        click(connection, "Check1");
        test::press(control(connection, "Spinner1"), Qt::Key_Up);
        type(connection, "Spinner2", "120");
        test::save_screenshot(form, "account-connection");
        click(form, "Command3");
    });
    click(list, "Command1");

    EXPECT_EQ(
        ini(),
        "[E-Mail-Konto:Zentrale]\r\nanzeigename=Müller & Söhne\r\nemailadresse=zentrale@example.org\r\n"
        "pop3=pop.example.org\r\nsmtphost=smtp.example.org\r\nkontoname=zentrale\r\n"
        "kennwort=#A#B#C#D#E#F#G#H#I#J#K#L#M#N#O#P#QfReSdT\r\nverbindung=ISDN\r\nlanverbindung=Ja\r\n"
        "wahlwiederholungen=4\r\nwahlpause=120\r\nauflegen=Ja\r\nempfangen=Nein\r\n\r\n"_1252);
    EXPECT_EQ(enabled_controls(list), "List1 Command2 Command3");
}

TEST_F(AccountForms, RenamingKeepsThePlaceAndAllOtherValues) {
    Account account{"Mitte", "Name", "a@b", "pop", "smtp", "user", "geheim",
                    "Fremd", true,   7,     99,    true,   false};
    add_accounts({"Zuerst"});
    test::add_account(context, account);
    add_accounts({"Zuletzt"});
    const std::string before = ini();
    Konten list(context, {});
    test::show(list);

    test::on_next_dialog([](QWidget& form) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form; }));
        type(open_page(form, 1), "Text1", "Vertippt");
        click(form, "Command1");
        type(open_page(form, 1), "Text1", "Zwischen");
        test::press(form, Qt::Key_B, Qt::AltModifier);
        QTest::qWait(300);
        type(open_page(form, 1), "Text1", "Verworfen");
        click(form, "Command2");
    });
    auto& rows = control<QTreeWidget>(list, "List1");
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, place_of_row(rows, 0));
    QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, place_of_row(rows, 0));

    EXPECT_EQ(ini(), replace_all(before, "Mitte", "Zwischen"));
    EXPECT_EQ(rows.currentItem()->text(0), "Zwischen");
}

TEST_F(AccountForms, EnterInTheListOpensTheSelectedAccount) {
    add_accounts({"Erstes", "Zweites"});
    Konten list(context, {});
    test::show(list);
    auto& rows = control<QTreeWidget>(list, "List1");
    QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, place_of_row(rows, 1));

    std::string opened;
    test::on_next_dialog([&](QWidget& form) {
        opened = control<QLineEdit>(open_page(form, 1), "Text1").text().toStdString();
        click(form, "Command2");
    });
    test::press(rows, Qt::Key_Return);
    EXPECT_EQ(opened, "Zweites");
    EXPECT_THAT(account_names(ini()), ElementsAre("Erstes", "Zweites"));
}

TEST_F(AccountForms, PasswordTakesTheTwentyCharactersThatAreKeptAndSaysSo) {
    add_accounts({"A"});
    AccountEditor editor(context, "A");
    Konten2 form(context, editor, {});
    test::show(form);
    QWidget& servers = open_page(form, 2);
    auto& password = control<QLineEdit>(servers, "Text4");
    const std::string typed = "abcdefghijklmnopqrstuvwxyz01234";
    type(servers, "Text4", typed);
    EXPECT_EQ(password.text().toStdString(), typed.substr(0, 20));
    EXPECT_TRUE(control<QLabel>(servers, "length_note").isVisible());
    EXPECT_EQ(control<QLabel>(servers, "length_note").text(), to_qt("Höchstens 20 Zeichen"_1252));
    EXPECT_EQ(from_qt(QToolTip::text()).value_or(""), "Höchstens 20 Zeichen"_1252);
    click(form, "Command3");
    EXPECT_EQ(parse_account(ini(), "A").value().kennwort, typed.substr(0, 20));
}

TEST_F(AccountForms, PastedLetterWithASeparateMarkIsStoredAsOneLetter) {
    add_accounts({"A"});
    Konten list(context, {});
    test::show(list);
    test::on_next_dialog([](QWidget& form) {
        control<QLineEdit>(open_page(form, 2), "Text4").insert(QString("Tu") + QChar(0x308) + "r");
        click(form, "Command3");
    });
    click(list, "Command3");
    EXPECT_EQ(parse_account(ini(), "A").value().kennwort, "Tür"_1252);
}

TEST_F(AccountForms, DefaultIsChosenAndAccountsAreRemovedAfterAsking) {
    add_accounts({"BESTELLWESEN", "Zentrale"});
    test::on_next_dialog([&](QWidget& list) {
        auto& rows = control<QTreeWidget>(list, "List1");
        EXPECT_EQ(enabled_controls(list), "List1 Command2 Command3");
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, place_of_row(rows, 1));
        test::save_screenshot(list, "account-list");
        click(list, "Command4");
        EXPECT_THAT(account_names(ini()), ElementsAre("Zentrale", "BESTELLWESEN"));
        EXPECT_EQ(rows.currentItem()->text(1), "E-Mail (Standard)");

        ui.answers = {false, true, true};
        click(list, "Command2");
        click(list, "Command2");
        EXPECT_THAT(account_names(ini()), ElementsAre("BESTELLWESEN"));
        click(list, "Command2");
        EXPECT_EQ(enabled_controls(list), "");
        EXPECT_EQ(list.focusWidget(), &control(list, "Command1"));
        click(list, "Command5");
    });
    EXPECT_TRUE(ekontenverwaltung(context));
    EXPECT_EQ(ini(), "");
    EXPECT_EQ(ui.questions.at(0), "[Zentrale] Soll der Eintrag wirklich gelöscht werden?"_1252);
}

TEST_F(AccountForms, BadInputIsExplainedAndStaysInTheOpenDialog) {
    const struct {
        int page;
        const char* name;
        QString typed;
        std::string_view message;
    } cases[] = {{1, "Text1", "A]", "']' nicht enthalten"},
                 {2, "Text4", QChar(0xFF), "Das Kennwort darf weder"},
                 {1, "Text2", QChar(0x141), "Das Feld 'Name'"},
                 {2, "Text4", QChar(0x141), "Das Feld 'Kennwort'"},
                 {2, "Text3", "harmlos", "konnte nicht geschrieben werden"}};
    add_accounts({"A"});
    const std::string before = ini();
    platform::set_read_only(ini_path(), true);
    for (const auto& c : cases) {
        ui.warnings.clear();
        AccountEditor editor(context, "A");
        Konten2 form(context, editor, {});
        test::show(form);
        auto& box = control<QLineEdit>(open_page(form, c.page), c.name);
        test::type(box, c.typed);
        click(form, "Command3");

        EXPECT_THAT(ui.warnings, ElementsAre(HasSubstr(c.message)));
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(box.text(), c.typed);
        EXPECT_EQ(ini(), before);
    }
}

TEST_F(AccountForms, TabEntersTheConnectionChoiceAtTheChosenOption) {
    for (const bool lan : {true, false}) {
        const char* name = lan ? "Netz" : "Modem";
        test::add_account(
            context,
            {.konto = name, .anzeigename = "N", .emailadresse = "a@b", .lanverbindung = lan});
        AccountEditor editor(context, name);
        Konten2 form(context, editor, {});
        test::show(form);
        QWidget& connection = open_page(form, 3);
        const auto focused = [&] { return form.focusWidget()->objectName().toStdString(); };
        const std::string chosen = lan ? "Option2" : "Option1";
        const std::string other = lan ? "Option1" : "Option2";

        control<QTabWidget>(form, "Pageframe1").tabBar()->setFocus();
        test::press(*form.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(), chosen);
        control(connection, "Combo1").setFocus();
        test::press(*form.focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), chosen);

        // The arrow keys choose the other option, and Tab comes back to it.
        test::press(*form.focusWidget(), lan ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_TRUE(control<QRadioButton>(connection, other.c_str()).isChecked());
        test::press(*form.focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(focused(), "Combo1");
        test::press(*form.focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), other);
        click(form, "Command2");
    }
}

TEST_F(AccountForms, TabWalksThePageAndThenTheButtons) {
    add_accounts({"A"});
    AccountEditor editor(context, "A");
    Konten2 form(context, editor, {});
    test::show(form);
    std::vector<std::string> order;
    for (int i = 0; i < 7; ++i) {
        order.push_back(form.focusWidget()->objectName().toStdString());
        test::press(*form.focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(join(order, " "), "Text1 Text2 Text3 Check1 Command3 Command2 Command1");

    auto& address = control<QLineEdit>(open_page(form, 1), "Text3");
    click(address);
    EXPECT_EQ(address.selectedText(), "a@b");
}

}  // namespace
}  // namespace zodovez::mailer
