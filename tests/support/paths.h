#pragma once
// Where tests find the sources, the build and the reference datasets.
#include <string>

namespace pltest {

std::string sourceDir();
std::string binaryDir();
// The reference datasets folder beside the repository; empty when absent.
std::string sharedDir();
// A fresh, empty folder for one test.
std::string tempDir(const std::string& name);

}  // namespace pltest
