/*
 * Opens a video capture through FFmpeg and reports whether it opened.
 */
#include "platform/media/video_file.h"

namespace pl {

bool openVideoFile(cv::VideoCapture& capture, const std::string& path) {
    return capture.open(path, cv::CAP_FFMPEG) && capture.isOpened();
}

}  // namespace pl
