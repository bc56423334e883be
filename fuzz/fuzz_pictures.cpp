// libFuzzer target: picture files (PNG, JPEG and what else they claim) through the one reading path.
#include "inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return plfuzz::fuzzFileTarget("fuzz_pictures", plfuzz::runPictureInput, data, size);
}
