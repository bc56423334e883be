// libFuzzer target: the preference file: load, change, save, reload; the change must read back.
#include <unistd.h>

#include "inputs.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        pl::Log::setStderr(false);
        return (std::filesystem::temp_directory_path() / ("pagelens-fuzz_preferences-" + std::to_string(::getpid()))).string();
    }();
    if (!plfuzz::runPreferenceInput(dir, data, size)) __builtin_trap();
    return 0;
}
