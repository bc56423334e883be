#pragma once
// The pack check as a page an author looks at: one self-contained index.html and its PNG pictures
// (each card's thumbnail and a heat map of its trained features), the scores with their reasons,
// the confusion tables and every problem and warning line.
#include <string>
#include <vector>

#include "app/pack_recognition.h"

namespace pagelens {

struct PackReportInput {
    std::string pack;  // the pack folder as the author named it
    int records = 0;
    std::vector<std::string> problems;  // the structural check's lines
    const RecognitionPrediction* prediction = nullptr;
    bool strict = false;  // recognition warnings count as problems
};

// Writes `dir`/index.html and `dir`/pictures/; the folder is made when missing. False, with one
// line in `error`, when it cannot be written or a path would lead outside `dir`.
bool writePackReport(const std::string& dir, const PackReportInput& input, std::string& error);

std::string htmlEscaped(const std::string& text);

}  // namespace pagelens
