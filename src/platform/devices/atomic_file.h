#pragma once
// Whole-file writes that a crash or power cut cannot leave half done: the text goes to a
// temporary file beside the target, is flushed to disk, then renamed over it.
#include <string>

namespace pl {

enum class Replace { Yes, No };

// With Replace::No an existing target stays as it is and the write fails (errno EEXIST).
bool writeFileAtomically(const std::string& path, const std::string& bytes, Replace replace = Replace::Yes);
bool readFile(const std::string& path, std::string& out);
// Renames unless `to` exists, atomically: never replaces a file. False with errno set.
bool renameWithoutReplacing(const std::string& from, const std::string& to);
// The temporary files writeFileAtomically makes for a target: "<file>.tmp<digits>".
bool isTemporaryOf(const std::string& fileName, const std::string& targetName);

}  // namespace pl
