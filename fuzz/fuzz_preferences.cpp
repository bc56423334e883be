// libFuzzer target: the preference file: load, change, save, reload; the change must read back.
#include "inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return plfuzz::fuzzFileTarget("fuzz_preferences", plfuzz::runPreferenceInput, data, size);
}
