#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/context.h"

namespace zodovez::mailer {

/// Issues the ids of mails and records, and keeps ENR.DAT, the list of all ids known in the folder.
class IdJournal {
public:
    explicit IdJournal(Context& context);
    ~IdJournal();

    /// A new id of 17 to 21 digits that ENR.DAT does not hold, now recorded there. Gives an id even
    /// when the file cannot be written.
    std::string einmal_nummer();

    /// Records those of the ids that ENR.DAT does not hold yet.
    void record(std::span<const std::string> ids);
};

}  // namespace zodovez::mailer
