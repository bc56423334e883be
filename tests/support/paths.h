#pragma once
// Where tests find the sources, the build and the reference datasets.
#include <string>

namespace pltest {

std::string sourceDir();
std::string binaryDir();
// The reference datasets folder beside the repository; empty when absent.
std::string sharedDir();
// Whether this build has made the pagelens program. One layer's tests built alone have not: the
// tests that run the program skip then, as those that read the demo pack do without it.
bool pagelensBuilt();
// A fresh, empty folder for one test.
std::string tempDir(const std::string& name);

}  // namespace pltest
