/*
 * Announces a service by locking two bytes of a file: the first keeps out a second announcer, the
 * second shows probes that the service is there.
 */
#include "platform/service.h"

#include <utility>

#include "base/text.h"
#include "platform/file.h"

namespace zodovez::platform {
namespace {

using namespace std::chrono_literals;

// A probe takes the second byte for a moment, which must not look like another announcer.
constexpr ByteRange claimed{0, 1};
constexpr ByteRange answering{1, 1};

Path lock_file(std::string_view name, const Path& folder) { return folder / concat(name, ".LCK"); }

class HeldLock final : public Announcement {
public:
    explicit HeldLock(File file) : file_(std::move(file)) {}

private:
    File file_;
};

}  // namespace

std::unique_ptr<Announcement> announce_service(std::string_view name, const Path& folder) {
    File file = File::open(lock_file(name, folder), Access::shared, Creation::if_missing);
    // A taken first byte means another announcer, so there is no waiting. The second may be held
    // briefly by a probe, hence the patience.
    if (!file.try_lock(claimed, LockKind::exclusive) ||
        !file.lock(answering, LockKind::exclusive, 5s)) {
        return nullptr;
    }
    return std::make_unique<HeldLock>(std::move(file));
}

bool service_answers(std::string_view name, const Path& folder) {
    const auto file = File::try_open(lock_file(name, folder), Access::read_only);
    // The lock being refused is the sign of life; without the file nobody answers.
    return file && !file->try_lock(answering, LockKind::shared);
}

}  // namespace zodovez::platform
