// The web build's film reader: no FFmpeg there, so OpenCV's own Motion JPEG AVI reader (the
// packs' films) behind the same interface, with the same frame size limit.
#include <sys/stat.h>

#include <opencv2/videoio.hpp>

#include "platform/media/video_file.h"

namespace pl {

// Lives only while a film is open; a null state_ means closed, and the getters then answer 0.
struct FilmReader::State {
    cv::VideoCapture capture;
    cv::Mat frame;
    int maxSide = kMaxFilmSide;
};

FilmReader::FilmReader() = default;
FilmReader::~FilmReader() = default;

bool FilmReader::isOpened() const { return state_ != nullptr; }

void FilmReader::release() { state_.reset(); }

bool FilmReader::open(const std::string& path, int maxSide) {
    // The old film is closed first, so a failed open leaves the reader closed with the reason in
    // error_.
    release();
    error_.clear();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error_ = "cannot be read";
        return false;
    }
    // stat follows links, so a link to a regular file passes, while folders, pipes and devices
    // stop here.
    if (!S_ISREG(st.st_mode)) {
        error_ = "is not a regular file";
        return false;
    }
    // Built aside and moved into state_ only after the last check; an early return destroys it and
    // closes the capture.
    auto s = std::make_unique<State>();
    s->maxSide = maxSide;
    if (!s->capture.open(path, cv::CAP_OPENCV_MJPEG) || !s->capture.isOpened()) {
        error_ = "is no Motion JPEG film";
        return false;
    }
    const int w = static_cast<int>(s->capture.get(cv::CAP_PROP_FRAME_WIDTH));
    const int h = static_cast<int>(s->capture.get(cv::CAP_PROP_FRAME_HEIGHT));
    // A reported size of 0 passes here, since grab measures the decoded frames themselves.
    if (w > maxSide || h > maxSide || w < 0 || h < 0) {
        error_ = "has frames of " + std::to_string(w) + " x " + std::to_string(h) + ", at most " +
                 std::to_string(maxSide) + " a side";
        return false;
    }
    state_ = std::move(s);
    return true;
}

bool FilmReader::grab() {
    if (!state_) return false;
    // read also decodes, so the work is done here and retrieve only copies. A failed read leaves
    // error_ as it was, unlike an oversized frame.
    if (!state_->capture.read(state_->frame) || state_->frame.empty()) return false;
    if (state_->frame.cols > state_->maxSide || state_->frame.rows > state_->maxSide) {
        error_ = "has frames of " + std::to_string(state_->frame.cols) + " x " + std::to_string(state_->frame.rows) +
                 ", at most " + std::to_string(state_->maxSide) + " a side";
        // With the frame emptied, retrieve returns false instead of handing out the oversized
        // picture.
        state_->frame.release();
        return false;
    }
    return true;
}

bool FilmReader::retrieve(cv::Mat& bgr) {
    if (!state_ || state_->frame.empty()) return false;
    // A deep copy, so the next grab cannot change what the caller holds.
    state_->frame.copyTo(bgr);
    return true;
}

double FilmReader::fps() const { return state_ ? state_->capture.get(cv::CAP_PROP_FPS) : 0; }

long long FilmReader::frameCount() const {
    return state_ ? static_cast<long long>(state_->capture.get(cv::CAP_PROP_FRAME_COUNT)) : 0;
}

int FilmReader::width() const { return state_ ? static_cast<int>(state_->capture.get(cv::CAP_PROP_FRAME_WIDTH)) : 0; }
int FilmReader::height() const { return state_ ? static_cast<int>(state_->capture.get(cv::CAP_PROP_FRAME_HEIGHT)) : 0; }

}  // namespace pl
