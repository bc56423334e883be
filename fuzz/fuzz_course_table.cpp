// libFuzzer target: course tables laid over a small complete course, made into a pack beside
// hostile links, a pipe and a device; never a write outside the pack's folder, never a copy of
// anything but the regular files named.
#include "inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static plfuzz::CourseTableInput* input = [] {
        pl::Log::setStderr(false);
        return new plfuzz::CourseTableInput(
            (std::filesystem::temp_directory_path() / ("pagelens-course-table-" + std::to_string(::getpid())))
                .string());
    }();
    if (!input->run(data, size)) __builtin_trap();
    return 0;
}
