// libFuzzer target: content record files through every record reader.
#include <unistd.h>

#include <memory>

#include "inputs.h"
#include "platform/core/log.h"

// The pack and readers are built on the first input and reused afterwards. The process id in the
// folder name keeps parallel fuzzing processes from overwriting each other's record file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::unique_ptr<plfuzz::RecordInput> input = [] {
        pl::Log::setStderr(false);
        const auto dir = std::filesystem::temp_directory_path() / ("pagelens-fuzz-" + std::to_string(::getpid()));
        return std::make_unique<plfuzz::RecordInput>(plfuzz::makeFuzzPack(dir.string()));
    }();
    input->run(data, size);
    return 0;
}
