// libFuzzer target: sound files (WAV, OGG, FLAC) through the clip reader, within its caps.
#include "inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return plfuzz::fuzzFileTarget("fuzz_sounds", plfuzz::runSoundInput, data, size);
}
