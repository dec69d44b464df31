// The other process of the platform's tests. With "serve" it announces a service until it is
// killed; otherwise it writes down how it was started.

#include <string>

#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/service.h"

int main(int argc, char** argv) {
    using namespace zodovez::platform;
    if (argc == 3 && std::string(argv[1]) == "serve") {
        const auto announcement = announce_service(argv[2], current_folder());
        write_file(current_folder() / "SERVING", "");
        SystemClock().sleep(std::chrono::minutes(1));
        return 0;
    }
    std::string seen = environment_variable("GREETING").value_or("");
    for (int i = 1; i < argc; ++i) {
        seen.append("|").append(argv[i]);
    }
    write_file(current_folder() / "SEEN.TXT", seen);
    return 7;
}
