#pragma once
// What the guided demo tells the person who runs it: one line per milestone with a progress
// bar, the key screens as PNG files and a contact sheet of them.
#include <cstdio>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "platform/media/picture.h"

namespace pagelens {

class DemoReport {
public:
    DemoReport(std::string outDir, int milestones, std::FILE* console = stdout);

    // One line: the bar, the milestone and whether it was reached.
    void milestone(const std::string& name, bool reached, const std::string& detail = {});
    // Written as <out>/<NN>_<name>.png and kept for the contact sheet.
    bool screen(const std::string& name, const pl::Picture& picture);
    // Every kept screen, scaled into a grid with its name; <out>/contact_sheet.png.
    bool contactSheet() const;

    bool allReached() const { return failed_.empty() && done_ == total_; }
    const std::string& firstFailed() const { return failed_; }
    int reached() const { return done_; }
    const std::string& outDir() const { return out_; }
    // Why the last screen or sheet could not be written ("the disk is full: ..."), or empty.
    const std::string& writeError() const { return writeError_; }

private:
    std::string bar() const;
    bool writePng(const std::string& file, const cv::Mat& bgr) const;

    std::string out_;
    int total_;
    int done_ = 0;
    int seen_ = 0;
    std::string failed_;
    std::FILE* console_;
    struct Shot {
        std::string name;
        std::string file;
    };
    std::vector<Shot> shots_;
    mutable std::string writeError_;
};

}  // namespace pagelens
