/*
 * Adds a subcommand that searches pictures, folders of pictures or video files for trained pattern
 * pictures and prints one line of JSON per frame on stdout. CLI11 fills a shared options record
 * while it parses; the callback then builds one Recogniser from it, loads and trains the patterns,
 * and feeds it the inputs in turn. Frames of every kind end in search(), which keeps the camera
 * model, the tracker's state and the frame number from one input to the next. The first pattern or
 * input that fails puts one line on stderr, ends the run and sets the command result to 2.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>

#include "app/command_list.h"
#include "app/commands.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/video_file.h"
#include "recognition/camera_model.h"
#include "recognition/pattern_detector.h"
#include "recognition/pattern_tracker.h"

namespace pagelens {
namespace {

struct RecogniseOptions {
    std::vector<std::string> patterns;
    std::vector<std::string> inputs;
    bool refine = false;
    bool noRatio = false;
    int minMatches = 10;
    bool video = false;
    std::string recognition = "tracked";
};

// Goes by the extension alone and does not open the file: "PAGE.JPG" is lowered to ".jpg" and
// counts, a name without an extension gives an empty string and does not.
bool isImageFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for a negative value, which a
    // plain char can be for a byte outside ASCII.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* known : {".png", ".jpg", ".jpeg", ".bmp", ".tif", ".tiff", ".ppm", ".pgm", ".webp"})
        if (ext == known) return true;
    return false;
}

// Anything but "per-frame" gives Tracked; the IsMember check on the option keeps other words from
// getting here.
pl::PatternTracker::Settings trackerSettings(const RecogniseOptions& o) {
    pl::PatternTracker::Settings s;
    s.mode = o.recognition == "per-frame" ? pl::RecognitionMode::PerFrame : pl::RecognitionMode::Tracked;
    return s;
}

// Holds what outlives a single frame. loadPatterns() must succeed before the first run(), because
// search() uses the detector and patterns_ without checking that they are ready. When either
// returns false, its line on stderr is already written, so the caller only has to stop.
class Recogniser {
public:
    // The options are copied, so the caller's record is not needed afterwards. The flag is turned
    // round on its way to the detector: --no-ratio passes false, its absence true.
    explicit Recogniser(const RecogniseOptions& o)
        : options_(o), detector_(nullptr, nullptr, nullptr, !o.noRatio, o.refine), tracker_(trackerSettings(o)) {}

    // Builds a pattern from each picture, then trains once over the whole set, so one bad picture
    // ends the run before any training.
    bool loadPatterns() {
        for (const std::string& path : options_.patterns) {
            // imread's blue, green, red order is the order of a prepared reference picture.
            std::error_code ec;
            if (!std::filesystem::is_regular_file(path, ec)) return fail("recognise: no such pattern picture: " + path);
            cv::Mat picture;
            if (!read(path, "pattern picture", picture)) return false;
            pl::Pattern pattern;
            detector_.buildPatternFromImage(picture, pattern);
            // Taken before the push, so the index equals the position in patterns_ and on the
            // command line: 0 for the first --pattern, 1 for the second.
            pattern.index = int(patterns_.size());
            patterns_.push_back(pattern);
        }
        // search() picks its detector call by the same test on the number of patterns, so the two
        // choices must change together.
        if (patterns_.size() == 1)
            detector_.train(patterns_[0]);
        else
            detector_.multiPatternTrain(patterns_);
        return true;
    }

    // Tries the input as a folder, then as an image by its extension, then as a video. Subfolders
    // are not entered. A failure part way through a folder returns false, but the lines of the
    // earlier pictures have been printed by then.
    bool run(const std::string& input) {
        namespace fs = std::filesystem;
        // With an error code these calls report failure instead of throwing; a folder that cannot
        // be opened gives an iterator already at its end, and so the "no image files" message.
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(input, ec))
                if (entry.is_regular_file() && isImageFile(entry.path())) files.push_back(entry.path());
            // Directory order is unspecified, and the order here sets the frame numbers and, with
            // --video, the order of the film. Paths compare as text, so "10.png" comes before
            // "2.png".
            std::sort(files.begin(), files.end());
            if (files.empty()) return fail("recognise: no image files in folder: " + input);
            for (const auto& f : files)
                if (!runImage(f.string())) return false;
            return true;
        }
        if (!fs::is_regular_file(input, ec)) return fail("recognise: no such input: " + input);
        // The extension decides for good: a broken .png is reported as an unreadable image and
        // never tried as a video.
        if (isImageFile(input)) return runImage(input);
        pl::FilmReader video;
        if (!video.open(input))
            return fail("recognise: cannot read input as image or video: " + input + " (it " + video.error() + ")");
        cv::Mat frame;
        int frames = 0;
        while (video.read(frame)) {
            ++frames;
            search(frame);
        }
        // A file can open and still deliver no frame; the reader's own reason is added when it has
        // one.
        if (frames == 0)
            return fail("recognise: video has no frames: " + input +
                        (video.error().empty() ? "" : " (it " + video.error() + ")"));
        return true;
    }

private:
    // Returns false in every case, so a caller can report and give up in one statement. Writing to
    // stderr keeps stdout to JSON lines.
    bool fail(const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
        return false;
    }

    // One line when the picture cannot be read, saying when it is only too large.
    bool read(const std::string& path, const std::string& what, cv::Mat& out) {
        std::string tooLarge;
        out = pl::readImageFile(path, cv::IMREAD_COLOR, pl::kMaxPictureSide, &tooLarge);
        if (!out.empty()) return true;
        return fail(tooLarge.empty() ? "recognise: cannot read " + what + ": " + path
                                     : "recognise: " + what + " too large " + tooLarge + ", at most " +
                                           std::to_string(pl::kMaxPictureSide) + " a side: " + path);
    }

    bool runImage(const std::string& path) {
        cv::Mat frame;
        if (!read(path, "image", frame)) return false;
        search(frame);
        return true;
    }

    // Frames are searched as the camera delivers them: red, green, blue, alpha.
    void search(const cv::Mat& bgr) {
        cv::cvtColor(bgr, rgba_, cv::COLOR_BGR2RGBA);
        // The model depends only on the frame size, so it is rebuilt for the first frame
        // (modelSize_ starts at 0 x 0) and whenever the size changes, as in a folder of mixed
        // pictures. The tracker is reset with it, so nothing followed in the old frame's pixels
        // carries over.
        if (rgba_.cols != modelSize_.width || rgba_.rows != modelSize_.height) {
            model_ = pl::buildCameraModel(rgba_.cols, rgba_.rows, rgba_.cols, rgba_.rows);
            modelSize_ = rgba_.size();
            tracker_.reset();
            tracker_.setCamera(model_.camMatrix, model_.distCoeffs);
        }
        pl::PatternTrackingInfo info;
        // With a single pattern nothing below writes to this, so the line carries -1 even when the
        // pattern is found.
        int index = -1;
        // The time covers the search and, in per-frame mode, the pose; colour conversion, a new
        // camera model and the JSON stay outside it.
        const auto start = std::chrono::steady_clock::now();
        bool found = false;
        if (tracker_.mode() == pl::RecognitionMode::PerFrame) {
            found = patterns_.size() == 1 ? detector_.findPattern(rgba_, info, options_.minMatches)
                                          : detector_.findMultiPattern(rgba_, info, index, options_.minMatches);
            // The pose is computed here only in per-frame mode; in the other branch info is
            // printed as the tracker filled it. A single pattern is always at position 0.
            if (found)
                info.computePose(patterns_[size_t(patterns_.size() == 1 ? 0 : index)], model_.camMatrix,
                                 model_.distCoeffs);
        } else {
            // A film goes through the tracker as the camera scenes run it, 30 frames a second;
            // a picture on its own is searched whole, then window by window.
            found = options_.video ? tracker_.step(detector_, rgba_, options_.minMatches, frame_ / 30.0, info)
                                   : tracker_.searchEverywhere(detector_, rgba_, options_.minMatches, info);
            if (found && patterns_.size() > 1) index = tracker_.index();
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

        // The ordered type prints keys in the order they are added; the plain json type would sort
        // them by name.
        nlohmann::ordered_json line;
        line["frame"] = frame_++;
        line["found"] = found;
        line["index"] = index;
        if (tracker_.mode() == pl::RecognitionMode::Tracked)
            line["source"] = !found                                                     ? "none"
                             : tracker_.source() == pl::PatternTracker::Source::Tracked ? "tracked"
                                                                                        : "detected";
        if (found) {
            nlohmann::ordered_json corners = nlohmann::ordered_json::array();
            for (const auto& p : info.points2d) corners.push_back({p.x, p.y});
            line["corners"] = corners;
            nlohmann::ordered_json h = nlohmann::ordered_json::array();
            // Row i / 3, column i % 3: i = 5 reads row 1, column 2.
            for (int i = 0; i < 9; ++i) h.push_back(info.homography.at<double>(i / 3, i % 3));
            line["homography"] = h;
            nlohmann::ordered_json pose = nlohmann::ordered_json::array();
            for (int i = 0; i < 16; ++i) pose.push_back(info.pose3d(i / 4, i % 4));
            line["pose"] = pose;
        }
        // The figures of the search that found the pattern, which may be a window or a slanted view.
        const bool perFrame = tracker_.mode() == pl::RecognitionMode::PerFrame;
        line["matches"] = perFrame ? detector_.lastMatchCount() : tracker_.lastMatchCount();
        line["inliers"] = perFrame ? detector_.lastInlierCount() : tracker_.lastInlierCount();
        line["ms"] = ms;
        std::printf("%s\n", line.dump().c_str());
    }

    RecogniseOptions options_;
    pl::PatternDetector detector_;
    pl::PatternTracker tracker_;
    std::vector<pl::Pattern> patterns_;
    pl::CameraModel model_;
    cv::Size modelSize_;
    // Kept between frames so that cvtColor can reuse the buffer while the size stays the same.
    cv::Mat rgba_;
    // Counts on across inputs. With --video it is also the tracker's clock: frame 45 is at 1.5
    // seconds, even if it is in the second file.
    int frame_ = 0;
};

}  // namespace

// CLI11 writes into the fields of options when it parses, and the callback runs after this
// function has returned, so the callback's copy of the shared pointer keeps the record alive.
void addRecogniseCommand(CLI::App& app) {
    auto options = std::make_shared<RecogniseOptions>();
    // One line in the command list; what each JSON line holds under the command's own help.
    auto* cmd =
        app.add_subcommand("recognise", "Search each frame for trained pattern pictures; one line of JSON per frame");
    cmd->footer(
        "Each line holds frame, found, index (position of the found pattern with several --pattern, else -1),\n"
        "corners (top-left, top-right, bottom-right, bottom-left [x, y] in frame pixels), homography\n"
        "(9 numbers, pattern pixels to frame pixels, row by row) and pose (16, the pattern's unit square\n"
        "in camera axes for an ideal camera of focal length max(width, height)), those three only when\n"
        "found; matches and inliers of the deciding pass (the refining pass with --refine) of the search that\n"
        "found the pattern, else of the closest, 0 on a followed frame no search checked; ms; source (detected,\n"
        "tracked or none) unless --recognition per-frame. Each input is searched whole, then zoomed window by\n"
        "window until the pattern is found; with --video the inputs are one film (frames in order) followed as\n"
        "the camera scenes follow it, the corners and pose smoothed as the AR object receives them.\n"
        "Unreadable input: one line on stderr and exit code 2.");
    // One value per --pattern: in "--pattern a.png page.jpg" the second name is an input, which a
    // list option would otherwise take as another pattern.
    cmd->add_option("--pattern", options->patterns, "Pattern picture; repeat for several (multi-pattern search)")
        ->required()
        ->allow_extra_args(false);
    cmd->add_flag("--refine", options->refine, "Run the refining pass on the frame warped into the pattern");
    cmd->add_flag("--no-ratio", options->noRatio, "Best match only, without the two-neighbour ratio test");
    cmd->add_option("--min-matches", options->minMatches, "Matches the first pass must exceed (default 10)")
        ->check(CLI::Range(0, 100000));
    cmd->add_flag("--video", options->video, "The inputs are one film, frames in order, followed between frames");
    cmd->add_option("--recognition", options->recognition,
                    "tracked (the camera scenes' search and following) or per-frame (the plain search of each frame)")
        ->check(CLI::IsMember({"tracked", "per-frame"}))
        ->capture_default_str();
    cmd->add_option("inputs", options->inputs, "Image files, folders of images or video files")->required();
    cmd->callback([options] {
        // Our own one-line messages say what went wrong; OpenCV's warnings would only repeat it.
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
        Recogniser recogniser(*options);
        if (!recogniser.loadPatterns()) return setCommandResult(2);
        for (const std::string& input : options->inputs)
            if (!recogniser.run(input)) return setCommandResult(2);
        std::fflush(stdout);
        setCommandResult(0);
    });
}

}  // namespace pagelens
