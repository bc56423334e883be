#pragma once
// The demo pack's pictures, drawn with OpenCV in the app's palette and lettered in the app's font
// (BGR matrices, top row first).
#include <cstdint>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

namespace demo {

using Bgr = cv::Scalar;

// A simple picture of the word on a square canvas, `line` drawing only outlines, `weight` times
// the usual width.
void drawIcon(cv::Mat& img, const cv::Rect& area, const std::string& word, bool line = false, double weight = 1);
cv::Mat wordPicture(const std::string& word, bool written);

// A printed card: dense seeded confetti, and a label with the word's picture, the title and the
// subtitle.
cv::Mat card(std::uint64_t seed, const std::string& title, const std::string& subtitle, const std::string& iconWord,
             Bgr tint);
// A workbook reading page: the sentence, the pictures of its words and a confetti frame.
cv::Mat readingPage(std::uint64_t seed, const std::string& sentence, const std::vector<std::string>& words);
// Where a colouring page's big drawing is (its figure is made of it).
inline const cv::Rect kColouringDrawing{150, 64, 180, 180};
// A colouring page: coloured border strips, the word's picture in a doodle frame as line art;
// `coloured` fills it in.
cv::Mat colouringPage(std::uint64_t seed, const std::string& word, Bgr border, bool coloured);

// One frame of the step character (0 cat, 1 dog, 2 the mascot pair) in a pose.
cv::Mat characterFrame(int type, int animation, int frame);
// A button picture with a label.
cv::Mat button(const std::string& label, Bgr colour);
// An overlay for the photo camera: the icon on a transparent background (BGRA).
cv::Mat overlay(const std::string& word);

// Frame f of the intro film (320 x 240): the steps' colours bouncing in, the name under them.
cv::Mat introFrame(int f, const std::vector<Bgr>& stepColours);

void writePicture(const std::string& file, const cv::Mat& img);

}  // namespace demo
