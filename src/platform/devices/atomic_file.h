#pragma once
// Whole-file writes that a crash or power cut cannot leave half done: the text goes to a
// temporary file beside the target, is flushed to disk, then renamed over it.
#include <string>

namespace pl {

bool writeFileAtomically(const std::string& path, const std::string& bytes);
bool readFile(const std::string& path, std::string& out);

}  // namespace pl
