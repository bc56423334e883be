// libFuzzer target: OBJ models through the model loader; every index must lie within its vertices.
#include "inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return plfuzz::fuzzFileTarget("fuzz_obj", plfuzz::runObjInput, data, size);
}
