#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "base/text.h"
#include "language/language_table.h"
#include "mailer/accounts/account_file.h"
#include "support/site.h"

namespace zodovez::mailer {
namespace {

using testing::HasSubstr;

void load_language(Context& context, std::string_view name) {
    auto table = std::make_unique<language::LanguageTable>();
    table->load_sprache(context, name);
    context.texts = std::move(table);
}

TEST(AccountFlags, SurviveSavingAndReadingInEveryLanguage) {
    const struct {
        std::string_view language, yes, no;
    } cases[] = {
        {"GERMAN", "Ja", "Nein"},
        {"ENGLISH", "Yes", "No"},
        {"NETHERLANDS", "Ja", "Nee"},
        {"POLNISCH", "Tak", "Nie"},
    };
    for (const auto& c : cases) {
        for (const bool flag : {true, false}) {
            test::Site site;
            load_language(site.context, c.language);
            const Account account{.konto = "Shop",
                                  .anzeigename = "Musterfirma",
                                  .emailadresse = "shop@example.com",
                                  .lanverbindung = flag,
                                  .auflegen = flag,
                                  .empfangen = flag};

            ASSERT_TRUE(prepare_account_file(site.context));
            ASSERT_TRUE(AccountEditor(site.context).save(account)) << c.language;

            EXPECT_THAT(read_account_file(site.context),
                        HasSubstr(concat(flag ? c.yes : c.no, crlf)));
            EXPECT_EQ(mailerini(site.context, "Shop"), account) << c.language << " " << flag;
        }
    }
}

}  // namespace
}  // namespace zodovez::mailer
