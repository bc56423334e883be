#pragma once
// Files the tests write and read back whole, and the lines they look through.
#include <filesystem>
#include <string>
#include <vector>

namespace pltest {

// The demo pack the build made beside the test programs.
std::string demoPack();
// The file's bytes; empty when it cannot be read.
std::string fileText(const std::filesystem::path& file);
// Writes the bytes in place of the file, making its folders first.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// Whether any of the lines holds part.
bool hasLine(const std::vector<std::string>& lines, const std::string& part);

}  // namespace pltest
