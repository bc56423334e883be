#pragma once
// Checks a whole content pack the way the course would load it: every record, the catalogue's
// normalisation and every unit record's derivation, plus structural checks of the content.
#include <string>
#include <vector>

namespace pl {

struct PackCheckReport {
    bool readable = false;  // false: the pack (or its catalogue) cannot be read at all
    std::vector<std::string> problems;
    int records = 0;  // records read
};

PackCheckReport checkPack(const std::string& packDir);

// Search-side limits the check holds pictures to.
inline constexpr int kMinPictureFeatures = 200;
inline constexpr int kSimilarCardInliers = 14;  // the multi-pattern search's match count
inline constexpr int kMaxReadingPages = 6;

}  // namespace pl
