// libFuzzer target: sound files (WAV, OGG, FLAC) through the clip reader, within its caps.
#include <unistd.h>

#include "inputs.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        pl::Log::setStderr(false);
        return (std::filesystem::temp_directory_path() / ("pagelens-fuzz_sounds-" + std::to_string(::getpid()))).string();
    }();
    if (!plfuzz::runSoundInput(dir, data, size)) __builtin_trap();
    return 0;
}
