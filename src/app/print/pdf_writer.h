#pragma once
// A PDF of full-page JPEG pictures, written without any outside converter.
#include <string>
#include <vector>

namespace pagelens {

// Each JPEG fills one A4 page. False (with nothing left half-written) when the file cannot be written.
bool writeJpegPdf(const std::string& path, const std::vector<std::vector<unsigned char>>& jpegs,
                  const std::vector<std::pair<int, int>>& sizes);

}  // namespace pagelens
