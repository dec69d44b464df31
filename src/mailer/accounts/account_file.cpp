#include "mailer/accounts/account_file.h"

#include <algorithm>
#include <functional>

#include "base/text.h"
#include "common/files.h"
#include "common/messages.h"
#include "mailer/accounts/account_text.h"
#include "platform/file_system.h"

namespace zodovez::mailer {
namespace {

using platform::file_exists;

bool account_file_exists(const Places& places) {
    return file_exists(places.windows.for_reading(account_file_name));
}

void write_account_file(const Places& places, std::string_view text) {
    const Path path = places.windows.for_writing(account_file_name);
    if (const auto entry = platform::entry_of(path); entry && entry->read_only) {
        throw Error(ErrorNumber::read_only, concat(path.text(), " ist schreibgeschützt."_1252));
    }
    platform::replace_file(path, text, platform::Readers::owner);
}

/// Reads the file just before writing it, so that what another program has saved stays.
bool change_account_file(Context& context,
                         const std::function<std::string(std::string_view)>& change) {
    if (attempt(context,
                [&] { write_account_file(context, change(read_account_file(context))); })) {
        return true;
    }
    warnung(context, concat("Die Datei '", context.windows.for_reading(account_file_name).text(),
                            "' konnte nicht geschrieben werden! Weiter mit 'OK'..."));
    return false;
}

std::string readable_text(Context& context) {
    std::string text;
    attempt(context, [&] { text = read_account_file(context); });
    return text;
}

bool take_over_copy(Context& context, Required required) {
    const Path copy = context.folder / account_file_name;
    if (!file_exists(copy) || copy == context.windows.for_reading(account_file_name)) {
        return true;
    }
    if (!account_file_exists(context) &&
        !attempt(context, [&] { write_account_file(context, platform::read_file(copy)); })) {
        warnung(context, viewtext(context, 2582));
        return false;
    }
    const bool deleted = required == Required::every_value ? platform::remove_file(copy)
                                                           : delete_file(context, copy);
    if (!deleted) {
        warnung(context, viewtext(context, 2583));
    }
    return deleted;
}

std::optional<Account> load_account(Context& context, std::string_view name, Required required) {
    if (!take_over_copy(context, required)) {
        return std::nullopt;
    }
    const std::string ini = readable_text(context);
    auto account = parse_account(ini, name, required);
    if (ini.empty()) {
        warnung(context, viewtext(context, 2585));
    } else if (section_block(ini, name).empty()) {
        warnung(
            context,
            concat(
                "[", trim(name),
                "] Das Konto konnte nicht in der Initialisierung gefunden werden! Weiter mit 'OK'..."));
    } else if (!account) {
        warnung(context, viewtext(context, 2584));
    }
    return account;
}

bool has_section(Context& context, std::string_view name) {
    return prepare_account_file(context) && !section_block(readable_text(context), name).empty();
}

}  // namespace

std::string read_account_file(const Places& places) {
    return platform::read_file_if_present(account_file_exists(places)
                                              ? places.windows.for_reading(account_file_name)
                                              : places.folder / account_file_name);
}

bool prepare_account_file(Context& context) {
    if (!take_over_copy(context, Required::name_and_address)) {
        return false;
    }
    if (!account_file_exists(context)) {
        change_account_file(context, [](std::string_view ini) { return std::string(ini); });
    }
    return true;
}

std::optional<Account> mailerini(Context& context, std::string_view name) {
    return load_account(context, name, Required::name_and_address);
}

std::optional<Account> mailerini1(Context& context, std::string_view name) {
    return load_account(context, name, Required::every_value);
}

std::vector<ListedAccount> list_accounts(Context& context) {
    const auto names = account_names(readable_text(context));
    std::vector<ListedAccount> accounts;
    for (const auto& name : names) {
        const bool is_default = equal_ignoring_case(trim(name), trim(names.front()));
        accounts.push_back({name, is_default ? viewtext(context, 2586) : "E-Mail", is_default});
    }
    std::ranges::stable_sort(accounts, {}, &ListedAccount::name);
    return accounts;
}

void make_default_account(Context& context, std::string_view name) {
    if (has_section(context, name)) {
        change_account_file(context, [&](auto ini) { return with_default_account(ini, name); });
    }
}

void remove_account(Context& context, std::string_view name) {
    if (has_section(context, name) &&
        meldung(context,
                concat("[", trim(name), "] Soll der Eintrag wirklich gelöscht werden?"_1252))) {
        change_account_file(context, [&](auto ini) { return without_account(ini, name); });
    }
}

AccountEditor::AccountEditor(Context& context, std::string_view name) : context_(context) {
    if (auto account = mailerini(context, name)) {
        account_ = std::move(*account);
        aloader_ = section_block(readable_text(context), name);
    }
}

bool AccountEditor::save(const Account& account) {
    if (const auto objection = objection_to(account)) {
        warnung(context_, *objection);
        return false;
    }
    const std::string section =
        section_text(account, viewtext(context_, 1672), viewtext(context_, 1673));
    const bool saved = change_account_file(context_, [&](std::string_view ini) {
        const bool changed_by_others = !contains(ini, aloader_);
        return with_section(ini, changed_by_others ? section_block(ini, account_.konto) : aloader_,
                            section);
    });
    if (saved) {
        account_ = account;
        aloader_ = section;
    }
    return saved;
}

}  // namespace zodovez::mailer
