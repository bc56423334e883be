// libFuzzer target: the progress record reader, with its round trip as the oracle.
#include "inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!plfuzz::runProgressInput(data, size)) __builtin_trap();
    return 0;
}
