/*
 * Works out the folders that tests read from and write to: the source and build folders are
 * compiled in, and the others are found or made from them at run time.
 */
#include "support/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace pltest {

std::string sourceDir() { return PAGELENS_SOURCE_DIR; }
std::string binaryDir() { return PAGELENS_BINARY_DIR; }

std::string sharedDir() {
    namespace fs = std::filesystem;
    // The environment variable wins only if it names an existing folder; otherwise the search goes
    // on beside the sources.
    if (const char* env = std::getenv("PAGELENS_SHARED"); env && fs::is_directory(env)) return env;
    fs::path beside = fs::path(sourceDir()).parent_path() / "shared";
    if (fs::is_directory(beside)) return beside.string();
    return {};
}

std::string tempDir(const std::string& name) {
    namespace fs = std::filesystem;
    // Tests run as parallel processes: each test gets folders of its own, whatever names they pick.
    fs::path p = fs::path(binaryDir()) / "test-tmp";
    // Outside a running test there is no test info, and the folder is shared by name.
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        p /= std::string(test->test_suite_name()) + "." + test->name();
    p /= name;
    // A second call with the same name in one test deletes what was written after the first.
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

}  // namespace pltest
