#pragma once

#include <memory>
#include <string_view>

#include "base/path.h"

// How one program tells others that it runs. On Windows that is a DDE service with the topic
// "System", which the whole desktop sees; elsewhere it is a lock in the program's folder.

namespace zodovez::platform {

/// The service answers for as long as this object lives, whatever its thread is doing.
class Announcement {
public:
    virtual ~Announcement() = default;
};

/// Null when the service is announced already.
std::unique_ptr<Announcement> announce_service(std::string_view name, const Path& folder);

/// Never shows anything to the user.
bool service_answers(std::string_view name, const Path& folder);

}  // namespace zodovez::platform
