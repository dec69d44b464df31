// Connects libFuzzer to the target that `--target=NAME` names.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "base/text.h"
#include "fuzz/targets/targets.h"

namespace {

// libFuzzer's two calls have no argument to carry it.
std::unique_ptr<zodovez::fuzz::Target> target;

}  // namespace

extern "C" int LLVMFuzzerInitialize(const int* count, char*** arguments) {
    for (const std::string_view argument : std::span(*arguments, *count)) {
        for (const auto& kind : zodovez::fuzz::target_kinds) {
            if (argument == zodovez::concat("--target=", kind.name)) {
                target = kind.make();
                return 0;
            }
        }
    }
    std::fputs("--target=NAME must name one of the folders in tests/fuzz/corpus.\n", stderr);
    std::exit(EXIT_FAILURE);
}

// The linker sends every sleep here. A table that is cut short waits for another program to finish
// it, which would take most of the fuzzer's time.
extern "C" int __wrap_nanosleep(const void* /*duration*/, void* /*left*/) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    target->feed({reinterpret_cast<const char*>(bytes), size});
    return 0;
}
