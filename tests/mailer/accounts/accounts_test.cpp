#include "support/mail/accounts.h"
#include "mailer/accounts/account_file.h"
#include "mailer/accounts/account_text.h"
#include "mailer/accounts/scrambler.h"
#include "mailer/mail_site.h"

namespace zodovez::mailer {
namespace {

Account named(const std::string& name) { return {name, "Name", "a@b"}; }
std::string section(const std::string& name) { return section_text(named(name)); }

Path ini_of(const test::Site& site) { return site.context.windows.for_writing("JOXMAIL.INI"); }

TEST(Scrambler, KeepsItsFormatAndTwentyCharacters) {
    EXPECT_EQ(gencode("abc"), "#A#B#C#D#E#F#G#H#I#J#K#L#M#N#O#P#QfReSdT");
    EXPECT_EQ(degencode(gencode("Grüße"_1252)), pad_right("Grüße"_1252, 20));
    EXPECT_EQ(degencode(gencode("1234567890123456789012345")), "12345678901234567890");
    EXPECT_FALSE(can_scramble("ý"_1252));
    EXPECT_FALSE(can_scramble("\t"));
}

TEST(AccountText, SectionIsCompleteWithItsTwelveKeys) {
    const struct {
        std::string_view from, to;
        bool complete;
    } cases[] = {
        {"anzeigename=", "Anzeigename= ", true},
        {"pop3=", "fremd=1\r\npop3=", true},
        {"\r\n", "\n", true},
        {"anzeigename=", "anzeigename =", false},
        {"anzeigename=Name", "anzeigename=", false},
        {"pop3=\r\n", "", false},
        {"pop3=\r\n", "pop3=\r\npop3=\r\n", false},
        {"pop3=\r\n", "pop3=\r\nKommentar\r\n", false},
    };
    for (const auto& c : cases) {
        const auto ini =
            section("REMOTE2") + replace_all(section("REMOTE"), c.from, c.to) + section("X");
        EXPECT_EQ(parse_account(ini, " remote "),
                  c.complete ? std::optional(named("remote")) : std::nullopt)
            << c.to;
    }
}

TEST(AccountText, FlagWithAnNReadsAsNo) {
    for (const auto& [value, flag] :
         {std::pair{"NEIN", false}, {"no", false}, {"", true}, {"x", true}}) {
        EXPECT_EQ(parse_account(section_text(named("A"), value, value), "A").value().auflegen, flag)
            << value;
    }
}

TEST(AccountText, ChangesConcernTheSectionOfTheWholeName) {
    const std::string ab = section("AB"), a = section("A"), c = section("C");
    const std::string unfinished = c.substr(0, c.size() - 4);
    EXPECT_EQ(without_account(ab + a + c, "a"), ab + c);
    EXPECT_EQ(with_default_account(ab + a + unfinished, "C"), c + ab + a);
    EXPECT_EQ(with_default_account(ab + a, "missing"), ab + a);
    EXPECT_EQ(with_section(ab + crlf.data() + a, a, c), ab + c);
    EXPECT_THAT(account_names(with_section(unfinished, "", a)), ElementsAre("C", "A"));
}

TEST(AccountFile, CopyInTheProgramFolderMovesButReplacesNothing) {
    MailSite site;
    for (const auto* name : {"first", "second"}) {
        platform::write_file(site / "JOXMAIL.INI", section(name));
        platform::set_read_only(site / "JOXMAIL.INI", true);
        EXPECT_EQ(mailerini(site.context, "first"), named("first"));
        EXPECT_FALSE(site.has("JOXMAIL.INI"));
    }
    EXPECT_EQ(platform::read_file(ini_of(site)), section("first"));
}

TEST(AccountFile, ReaderSaysWhatIsWrong) {
    MailSite site;
    EXPECT_FALSE(mailerini(site.context, "A"));
    test::add_account(site.context, named("A"));
    EXPECT_FALSE(mailerini(site.context, "B "));
    EXPECT_FALSE(mailerini1(site.context, "A"));
    EXPECT_THAT(site.ui.warnings, ElementsAre(HasSubstr("[JOXMAIL.INI] Die Initialisierung"),
                                              HasSubstr("[B] Das Konto konnte nicht"),
                                              HasSubstr("Die Initialisierung ist unvollst")));
}

TEST(AccountFile, ListIsSortedByCodeAndMarksTheFirstSection) {
    MailSite site;
    platform::write_file(ini_of(site), section("b") + lower(section("a")) + section("Z"));
    EXPECT_THAT(list_accounts(site.context),
                ElementsAre(ListedAccount{"Z", "E-Mail"}, ListedAccount{"a", "E-Mail"},
                            ListedAccount{"b", "E-Mail (Standard)", true}));
}

TEST(AccountFile, SaveSurvivesWhatAnotherProgramChangedMeanwhile) {
    MailSite site;
    test::add_account(site.context, named("A"));
    AccountEditor editor(site.context, "A");
    test::add_account(site.context, {"A", "Other", "o@b"});
    test::add_account(site.context, named("B"));

    EXPECT_TRUE(editor.save(named("renamed")));
    EXPECT_EQ(platform::read_file(ini_of(site)), section("renamed") + section("B"));
}

}  // namespace
}  // namespace zodovez::mailer
