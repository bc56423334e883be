/*
 * Finds the folders a test needs, starting from the running program's own location rather than the
 * working directory. The build folder comes from the program's path, the source folder from the
 * CMake cache in that build folder, and the shared datasets from the source folder's parent unless
 * PAGELENS_SHARED names an existing folder. The build and source folders are looked up once per
 * process and kept.
 */
#include "support/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pltest {

namespace {

// Test and bench programs are written to the top of their build folder.
std::string programDir() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

// Depends on binaryDir being the top of the build tree, where CMake puts its cache; gives an empty
// string when the file or the entry is absent.
std::string cachedSourceDir() {
    const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
    std::ifstream cache(binaryDir() + "/CMakeCache.txt");
    for (std::string line; std::getline(cache, line);)
        if (line.starts_with(key)) return line.substr(key.size());
    return {};
}

}  // namespace

std::string binaryDir() {
    static const std::string dir = programDir();
    return dir;
}

std::string sourceDir() {
    static const std::string dir = [] {
        std::string found = cachedSourceDir();
        if (found.empty()) {
            std::fprintf(stderr, "no CMakeCache.txt in %s names the source folder\n", binaryDir().c_str());
            std::abort();
        }
        return found;
    }();
    return dir;
}

std::string sharedDir() {
    namespace fs = std::filesystem;
    if (const char* env = std::getenv("PAGELENS_SHARED"); env && fs::is_directory(env)) return env;
    fs::path beside = fs::path(sourceDir()).parent_path() / "shared";
    if (fs::is_directory(beside)) return beside.string();
    return {};
}

bool pagelensBuilt() { return std::filesystem::exists(std::filesystem::path(binaryDir()) / "pagelens"); }

// Asking twice for the same name within one test empties the first folder. Outside a running test
// the folder lies directly under test-tmp, with no test name to keep it apart.
std::string tempDir(const std::string& name) {
    namespace fs = std::filesystem;
    // Tests run as parallel processes: each test gets folders of its own, whatever names they pick.
    fs::path p = fs::path(binaryDir()) / "test-tmp";
    if (const auto* test = ::testing::UnitTest::GetInstance()->current_test_info())
        p /= std::string(test->test_suite_name()) + "." + test->name();
    p /= name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string();
}

}  // namespace pltest
