#pragma once
// Recognition predicted for a pack: every unit card, camera card, reading page and colouring page
// shown to the realistic virtual camera in a fixed set of seeded views, searched the way the
// scene that uses it searches.
#include <opencv2/core/types.hpp>
#include <string>
#include <vector>

#include "platform/media/picture.h"

namespace pagelens {

struct CardScore {
    std::string where;  // "Step 1 unit card 3"
    std::string asset;  // the picture's asset path
    std::string rule;   // "card viewer", "reading finder", "colouring"
    int views = 0, found = 0;
    int score = 0;           // share found, 0-100
    std::string reason;      // why, when the score is low
    int step = 0, unit = 0;  // unit 0: a card of the step record
    pl::PictureRef picture;
    std::vector<cv::KeyPoint> keypoints;  // as the scene trains the picture, in its pixels (top row first)
};

// Pages of one unit: rows the page shown, columns the page announced, the last column none.
struct Confusion {
    std::string unit;  // "Step 1 Unit 3"
    int step = 0, unitNumber = 0;
    std::vector<std::string> pages;
    std::vector<std::vector<int>> counts;
    int windows = 0;  // announcement windows per page shown
};

struct RecognitionPrediction {
    std::vector<CardScore> cards;
    std::vector<Confusion> units;
    std::vector<std::string> warnings;  // one line each: low scores, confusions above 1 %
    std::vector<std::string> problems;  // pictures that cannot be predicted at all (too small)
    double seconds = 0;                 // what the prediction cost
};

inline constexpr int kAdvisedScore = 75;
// A card smaller than this a side holds no ORB feature (the detector's edge margin is 31 pixels).
inline constexpr int kMinPredictedSide = 32;

// `viewsPerCard` views per card (the reading finder: that many frames in windows of its one-second
// announcement); `workers` threads.
RecognitionPrediction predictRecognition(const std::string& packDir, int viewsPerCard = 48, int workers = 4);

}  // namespace pagelens
