#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "common/context.h"
#include "common/waits.h"
#include "platform/service.h"

namespace zodovez::webshop {

/// Guards against doing something twice, or for ever.
class Guards {
public:
    /// Whether the last call was less than a tenth of a second ago, within the same second.
    bool prellschutz(Context& context);

    /// Whether the service answers. If not, it does from now on. An empty name is "ORDERPOST".
    bool istschonan(Context& context, std::string_view service);

    /// True on call number `limit` - 1. The limit of the first call counts until then.
    bool notenddo(int limit);

private:
    std::optional<std::chrono::milliseconds> last_trigger_;
    std::vector<std::unique_ptr<platform::Announcement>> services_;
    std::optional<LoopGuard> loop_;
};

}  // namespace zodovez::webshop
