// libFuzzer target: a film file of arbitrary bytes through the one film reader and its size cap.
#include "inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return plfuzz::fuzzFileTarget("fuzz_films", plfuzz::runFilmInput, data, size);
}
