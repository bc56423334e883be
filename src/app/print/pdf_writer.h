#pragma once
// A PDF of A4 sheets, written without any outside converter: each picture embedded once as JPEG at
// its own resolution, placed and scaled by the page, with its caption and cut line drawn by the PDF.
#include <string>
#include <vector>

#include "app/print/print_sheets.h"

namespace pagelens {

// The sheets as pages; pictures JPEG-compressed at `quality` by the codec library and scaled by
// the page (the printer interpolates). False (with nothing left half-written) when the file cannot be written.
bool writeSheetsPdf(const std::string& path, const std::vector<Sheet>& sheets, int quality);

}  // namespace pagelens
