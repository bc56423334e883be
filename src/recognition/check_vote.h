#pragma once
// Whether a check's search moves a followed card. The flow is steadier than a search, and one
// search of a far card is a few pixels off now and then: a search that agrees with the flow
// leaves the card where it is, one that disagrees asks for another, and only two in a row that
// put the card in the same other place move it (to their mean).
#include <array>
#include <opencv2/core.hpp>
#include <vector>

namespace pl {

class CheckVote {
public:
    enum class Outcome { Agrees, AskAgain, Moves, LetGo };

    // `followed` and `searched` are the card's four corners by the flow and by the search;
    // corners within `agree` pixels of each other (mean) agree. On Moves, `moved` holds the place.
    Outcome vote(const std::vector<cv::Point2f>& followed, const std::vector<cv::Point2f>& searched, float agree,
                 std::array<cv::Point2f, 4>& moved);
    void reset() { pending_ = false; }

private:
    bool pending_ = false;
    std::array<cv::Point2f, 4> offset_{};  // the waiting search's corners less the flow's
};

}  // namespace pl
