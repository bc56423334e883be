// libFuzzer target: picture files (PNG, JPEG and what else they claim) through the one reading path.
#include <unistd.h>

#include "inputs.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        pl::Log::setStderr(false);
        return (std::filesystem::temp_directory_path() / ("pagelens-fuzz_pictures-" + std::to_string(::getpid()))).string();
    }();
    if (!plfuzz::runPictureInput(dir, data, size)) __builtin_trap();
    return 0;
}
