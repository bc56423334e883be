/*
 * Counts the demo's milestones, prints and logs each one, and turns screen pictures into numbered
 * PNG files. The contact sheet is built by reading those files back from disk, so it shows just
 * what was written. The name of the first failure is kept, and success needs both no failure and
 * as many reached milestones as were announced.
 */
#include "app/demo/demo_report.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/matrix_bridge.h"

namespace pagelens {

namespace {
constexpr int kBarWidth = 30;
constexpr int kThumbWidth = 480;
constexpr int kSheetColumns = 4;
constexpr int kLabelHeight = 28;
}  // namespace

// At least one milestone is assumed, as bar() divides by this total.
DemoReport::DemoReport(std::string outDir, int milestones, std::FILE* console)
    : out_(std::move(outDir)), total_(std::max(1, milestones)), console_(console) {}

std::string DemoReport::bar() const {
    // Integer division rounds down: 3 of 10 reached gives 30 * 3 / 10 = 9 marks. Reached
    // milestones must not exceed the total, or the fill would run past the brackets.
    const int filled = kBarWidth * done_ / total_;
    std::string out(kBarWidth + 2, '.');
    out.front() = '[';
    out.back() = ']';
    std::fill_n(out.begin() + 1, filled, '#');
    return out;
}

void DemoReport::milestone(const std::string& name, bool reached, const std::string& detail) {
    ++seen_;
    if (reached)
        ++done_;
    else if (failed_.empty())
        failed_ = name;
    std::fprintf(console_, "%s %2d/%d %s %s%s%s\n", bar().c_str(), seen_, total_, reached ? "ok    " : "FAILED",
                 name.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    // Flushed at once, so the line is visible while the next, possibly long, milestone runs.
    std::fflush(console_);
    std::string line = "demo milestone ";
    line.append(name).append(reached ? " reached" : " not reached");
    pl::Log::write(reached ? pl::LogLevel::Info : pl::LogLevel::Error, line);
}

bool DemoReport::screen(const std::string& name, const pl::Picture& picture) {
    char prefix[16];
    // Numbered by the screens kept so far, so a failed write leaves no gap: the first is 01_.
    std::snprintf(prefix, sizeof prefix, "%02d_", static_cast<int>(shots_.size()) + 1);
    const std::string file = (std::filesystem::path(out_) / (prefix + name + ".png")).string();
    cv::Mat rgba, bgr;
    pl::pictureToMat(picture, rgba);
    cv::cvtColor(rgba, bgr, rgba.channels() == 4 ? cv::COLOR_RGBA2BGR : cv::COLOR_RGB2BGR);
    if (!cv::imwrite(file, bgr)) {
        pl::Log::error("demo: could not write " + file);
        return false;
    }
    shots_.push_back({name, file});
    return true;
}

bool DemoReport::contactSheet() const {
    if (shots_.empty()) return false;
    std::vector<cv::Mat> thumbs;
    int cellHeight = 0;
    for (const Shot& s : shots_) {
        cv::Mat img = pl::readImageFile(s.file, cv::IMREAD_COLOR);
        if (img.empty()) continue;
        cv::Mat thumb;
        // Width is fixed and height follows: a 1280x720 screen scales by 0.375 to 480x270, and its
        // cell is 298 high with the label.
        const double k = static_cast<double>(kThumbWidth) / img.cols;
        cv::resize(img, thumb, cv::Size(kThumbWidth, std::max(1, static_cast<int>(img.rows * k))), 0, 0, cv::INTER_AREA);
        cv::Mat cell(thumb.rows + kLabelHeight, kThumbWidth, CV_8UC3, cv::Scalar(40, 40, 40));
        thumb.copyTo(cell(cv::Rect(0, kLabelHeight, thumb.cols, thumb.rows)));
        cv::putText(cell, s.name, {8, 20}, cv::FONT_HERSHEY_SIMPLEX, 0.6, cv::Scalar(255, 255, 255), 1, cv::LINE_AA);
        cellHeight = std::max(cellHeight, cell.rows);
        thumbs.push_back(cell);
    }
    const int cols = std::min<int>(kSheetColumns, static_cast<int>(thumbs.size()));
    // Rounds up: 10 thumbnails in 4 columns need (10 + 3) / 4 = 3 rows.
    const int rows = (static_cast<int>(thumbs.size()) + cols - 1) / cols;
    cv::Mat sheet(rows * cellHeight, cols * kThumbWidth, CV_8UC3, cv::Scalar(20, 20, 20));
    for (size_t i = 0; i < thumbs.size(); ++i) {
        const int r = static_cast<int>(i) / cols, c = static_cast<int>(i) % cols;
        thumbs[i].copyTo(sheet(cv::Rect(c * kThumbWidth, r * cellHeight, thumbs[i].cols, thumbs[i].rows)));
    }
    const std::string file = (std::filesystem::path(out_) / "contact_sheet.png").string();
    if (!cv::imwrite(file, sheet)) {
        pl::Log::error("demo: could not write " + file);
        return false;
    }
    return true;
}

}  // namespace pagelens
