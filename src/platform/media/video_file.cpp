#include "platform/media/video_file.h"

namespace pl {

bool openVideoFile(cv::VideoCapture& capture, const std::string& path) {
#ifdef __EMSCRIPTEN__
    // The web build has no FFmpeg: OpenCV's own reader plays Motion JPEG AVI files (the packs').
    return capture.open(path, cv::CAP_OPENCV_MJPEG) && capture.isOpened();
#else
    return capture.open(path, cv::CAP_FFMPEG) && capture.isOpened();
#endif
}

}  // namespace pl
