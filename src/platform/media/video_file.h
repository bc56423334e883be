#pragma once
#include <string>

#include <opencv2/videoio.hpp>

namespace pl {

// Films are read by FFmpeg alone: letting OpenCV try its other back-ends makes a file name
// that GStreamer reads as a pipeline run that pipeline, and a file no back-end takes ends in
// a probe of the camera devices that leaks.
bool openVideoFile(cv::VideoCapture& capture, const std::string& path);

}  // namespace pl
