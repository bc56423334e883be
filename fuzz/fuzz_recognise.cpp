// libFuzzer target: recognise's per-frame search on frames of arbitrary bytes and sizes.
#include "inputs.h"
#include "platform/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static plfuzz::RecogniseInput* input = [] {
        pl::Log::setStderr(false);
        return new plfuzz::RecogniseInput();
    }();
    input->run(data, size);
    return 0;
}
