/*
 * Compares searched corners with followed ones by mean distance, holding one disagreeing search in
 * pending_ and offset_ until a later vote settles it.
 */
#include "recognition/check_vote.h"

namespace pl {

CheckVote::Outcome CheckVote::vote(const std::vector<cv::Point2f>& followed, const std::vector<cv::Point2f>& searched,
                                   float agree, std::array<cv::Point2f, 4>& moved) {
    if (followed.size() != 4 || searched.size() != 4) return Outcome::LetGo;
    float apart = 0, fromWaiting = 0;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2f offset = searched[i] - followed[i];
        apart += float(cv::norm(offset)) * 0.25f;
        // Measured between offsets from the flow, so a card that moves between two searches can
        // still match.
        fromWaiting += float(cv::norm(offset - offset_[i])) * 0.25f;
    }
    if (apart <= agree) {
        pending_ = false;
        return Outcome::Agrees;
    }
    if (pending_ && fromWaiting <= agree) {
        // Offsets of 10 and then 12 pixels move the corner 11 from where the flow has it now.
        for (size_t i = 0; i < 4; ++i) moved[i] = followed[i] + (searched[i] - followed[i] + offset_[i]) * 0.5f;
        pending_ = false;
        return Outcome::Moves;
    }
    // Two that disagree with each other are both let go.
    const bool first = !pending_;
    for (size_t i = 0; i < 4; ++i) offset_[i] = searched[i] - followed[i];
    pending_ = first;
    return first ? Outcome::AskAgain : Outcome::LetGo;
}

}  // namespace pl
