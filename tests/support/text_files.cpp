/*
 * Reads and writes whole files in binary mode, so bytes come back exactly as written, and searches
 * lines for a piece of text.
 */
#include "support/text_files.h"

#include <fstream>
#include <sstream>

#include "support/paths.h"

namespace pltest {

std::string demoPack() { return (std::filesystem::path(binaryDir()) / "demo-pack").string(); }

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Matches a plain substring, case included; an empty list gives false.
bool hasLine(const std::vector<std::string>& lines, const std::string& part) {
    for (auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace pltest
