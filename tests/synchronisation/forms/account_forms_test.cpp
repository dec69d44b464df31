/*
 * Drives the mail account forms as a user would, by typing and clicking, and checks the
 * JOXMAIL.INI that results. One test takes two accounts through the whole life of an entry in the
 * list form. The other opens the account dialog directly with input or a file that prevents
 * storing, and checks that the dialog stays open with its text. Controls are found by their object
 * names, which repeat from page to page.
 */
#include <gmock/gmock.h>

#include <QTest>

#include "base/text.h"
#include "mailer/accounts/account_text.h"
#include "mailer/forms/konten.h"
#include "mailer/forms/konten2.h"
#include "platform/file_system.h"
#include "support/forms/driving.h"
#include "support/site.h"
#include "widgets/qt_text.h"

// The forms behind "E-Mail Setup".

namespace zodovez::mailer {
namespace {

using test::click;
using test::control;
using test::on_next_dialog;
using testing::ElementsAre;
using testing::HasSubstr;

void enter(QWidget& dialog, const char* page, const char* name, const QString& text) {
    // The page is brought to the front before typing, and the field is looked up inside it,
    // because Text1 and Text2 exist on both Page1 and Page2.
    control<QTabWidget>(dialog, "Pageframe1").setCurrentWidget(&control(dialog, page));
    test::type(control(control(dialog, page), name), text);
}

void name_account(QWidget& dialog, const QString& name) {
    enter(dialog, "Page1", "Text1", name);
    enter(dialog, "Page1", "Text2", "Muster GmbH");
    enter(dialog, "Page1", "Text3", "zentrale@example.org");
}

void select(QWidget& form, int row) {
    auto& list = control<QTreeWidget>(form, "List1");
    // The list takes mouse events on its viewport, and the rectangle of the row is in the
    // viewport's coordinates.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.topLevelItem(row)).center());
}

class AccountForms : public testing::Test {
protected:
    std::string stored() const { return platform::read_file_if_present(file); }

    test::Site site;
    const Path file = site.context.windows.folder / "JOXMAIL.INI";
};

TEST_F(AccountForms, AccountIsAddedEditedRenamedMadeDefaultAndRemoved) {
    Konten form(site.context, {});
    test::show(form);
    for (const char* name : {"Abgleich", "Filiale"}) {
        // Set up before the click that opens the dialog, and it has to close the dialog itself,
        // here with Command3.
        on_next_dialog([&](QWidget& dialog) {
            name_account(dialog, name);
            test::save_screenshot(dialog, "relaydesk-account");
            click(dialog, "Command3");
        });
        click(form, "Command1");
    }
    test::save_screenshot(form, "relaydesk-accounts");
    EXPECT_THAT(account_names(stored()), ElementsAre("Abgleich", "Filiale"));

    select(form, 1);
    on_next_dialog([](QWidget& dialog) {
        enter(dialog, "Page1", "Text1", "REMOTE");
        click(control(dialog, "Page1"), "Check1");
        enter(dialog, "Page2", "Text2", "pop.example.org");
        enter(dialog, "Page2", "Text3", "smtp.example.org");
        enter(dialog, "Page2", "Text1", "nord");
        enter(dialog, "Page2", "Text4", "geheim");
        // Six characters were typed and six masks are shown, while the file further down holds the
        // password as typed.
        EXPECT_EQ(control<QLineEdit>(dialog, "Text4").displayText(), "******");
        test::save_screenshot(dialog, "relaydesk-account-servers");
        control<QTabWidget>(dialog, "Pageframe1").setCurrentIndex(2);
        click(dialog, "Option2");
        test::save_screenshot(dialog, "relaydesk-account-connection");
        click(dialog, "Command3");
    });
    click(form, "Command3");
    click(form, "Command4");
    // Making the renamed account the default moved it to the front of the file.
    EXPECT_THAT(account_names(stored()), ElementsAre("REMOTE", "Abgleich"));

    // Row 0 of the list is still Abgleich, although the file now begins with REMOTE: after the
    // removal REMOTE is what remains.
    select(form, 0);
    click(form, "Command2");
    EXPECT_EQ(stored(), section_text({.konto = "REMOTE",
                                      .anzeigename = "Muster GmbH",
                                      .emailadresse = "zentrale@example.org",
                                      .pop3 = "pop.example.org",
                                      .smtphost = "smtp.example.org",
                                      .kontoname = "nord",
                                      .kennwort = "geheim",
                                      .lanverbindung = true,
                                      .empfangen = false}));
    EXPECT_TRUE(site.ui.warnings.empty());
}

TEST_F(AccountForms, WhatCannotBeStoredIsRefusedAndStaysInTheDialog) {
    const struct {
        const char *page, *name;
        QString text;
        const char* message;
        // Just the last case sets this. Its input is acceptable, and the file is what refuses.
        bool read_only = false;
    } cases[] = {{"Page1", "Text1", "A]B", "']'"},
                 {"Page2", "Text4", to_qt("ÿ"_1252), "Das Kennwort"},
                 {"Page1", "Text2", QString::fromUtf16(u"Łódź"), "Das Feld 'Name'"},
                 {"Page1", "Text1", "Gut", "konnte nicht geschrieben werden", true}};
    // The file has to exist before the loop can change its read-only mark, and its empty content
    // is what each case compares with at the end.
    platform::write_file(file, "");
    for (const auto& c : cases) {
        platform::set_read_only(file, c.read_only);
        AccountEditor editor(site.context);
        Konten2 dialog(site.context, editor, {});
        test::show(dialog);
        name_account(dialog, "Abgleich");
        // Comes after the valid values and overwrites one of them, so a single field is wrong and
        // the message must be about that one.
        enter(dialog, c.page, c.name, c.text);
        click(dialog, "Command3");

        // Takes the warnings out and leaves the list empty for the next case. There must be
        // exactly one.
        EXPECT_THAT(std::exchange(site.ui.warnings, {}), ElementsAre(HasSubstr(c.message)));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(control<QLineEdit>(control(dialog, c.page), c.name).text(), c.text);
        // Leaving by Command2 must not write either, so the refused input reaches the file by
        // neither way.
        click(dialog, "Command2");
        EXPECT_EQ(stored(), "");
    }
}

}  // namespace
}  // namespace zodovez::mailer
