// The card search's own vector code in the WebAssembly build (run by Node from
// scripts/web_check.sh): our ORB, with its vector code and with its portable code, and every
// matcher path must answer exactly as OpenCV's ORB and brute-force matcher of the same build.
// The native tests compare the native paths the same way.
//   search_identity PACK  ->  one line per group; exit 1 at the first difference
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/devices/virtual_camera.h"
#include "recognition/bilinear_resize.h"
#include "recognition/exact_orb.h"
#include "recognition/hamming_matcher.h"

namespace {

namespace fs = std::filesystem;

// What one detector found in one picture; descriptor row i belongs to keypoint i.
struct Features {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
};

// The run goes on after a difference: the first one is printed, the rest are counted, and the
// count decides the exit code at the end.
int failures = 0;
// Counts pictures, not comparisons: each one is checked with both the vector and the portable code
// but adds 1.
int picturesCompared = 0;

void fail(const std::string& what) {
    if (failures++ == 0) std::fprintf(stderr, "search identity: %s\n", what.c_str());
}

// Takes the common base class, so OpenCV's detector and ours go through the same call. The empty
// mask means the whole picture is searched.
Features orbOf(cv::Feature2D& orb, const cv::Mat& gray) {
    Features f;
    orb.detectAndCompute(gray, cv::noArray(), f.keypoints, f.descriptors);
    return f;
}

// Compares without tolerance and in order, stopping at the first mismatch. The sizes are checked
// first because the loop indexes both lists by the same i.
bool sameFeatures(const Features& a, const Features& b, const std::string& what) {
    if (a.keypoints.size() != b.keypoints.size()) {
        fail(what + ": " + std::to_string(a.keypoints.size()) + " keypoints, OpenCV " +
             std::to_string(b.keypoints.size()));
        return false;
    }
    for (size_t i = 0; i < a.keypoints.size(); ++i) {
        const cv::KeyPoint &p = a.keypoints[i], &q = b.keypoints[i];
        // Written as a negated chain of equalities so that a NaN on either side counts as a
        // difference.
        if (!(p.pt.x == q.pt.x && p.pt.y == q.pt.y && p.size == q.size && p.angle == q.angle &&
              p.response == q.response && p.octave == q.octave)) {
            fail(what + ": keypoint " + std::to_string(i) + " differs");
            return false;
        }
    }
    const cv::Mat &d = a.descriptors, &e = b.descriptors;
    if (d.rows != e.rows || d.cols != e.cols || d.type() != e.type()) {
        fail(what + ": descriptor matrices differ in shape");
        return false;
    }
    // Goes row by row because a matrix may have padding between rows. With no keypoints on either
    // side there are no rows and the loop does nothing.
    for (int r = 0; r < d.rows; ++r)
        if (std::memcmp(d.ptr(r), e.ptr(r), size_t(d.cols)) != 0) {
            fail(what + ": descriptor " + std::to_string(r) + " differs");
            return false;
        }
    return true;
}

// Our ORB with the vector code and with the portable code against OpenCV's.
void compareOrb(const cv::Mat& gray, const std::string& what) {
    ++picturesCompared;
    // OpenCV's answer is worked out once and serves both variants; the limit of 1000 features must
    // match the one given to ours.
    const Features reference = orbOf(*cv::ORB::create(1000), gray);
    for (bool vector : {true, false}) {
        // The switch belongs to the class, not to a detector, and returns the former setting.
        // Restoring it below keeps the later direct ORB calls in main from running on whichever
        // variant was tested last.
        const bool before = pl::ExactOrb::useVectorCode(vector);
        sameFeatures(orbOf(*pl::ExactOrb::create(1000), gray), reference,
                     what + (vector ? " (vector code)" : " (portable code)"));
        pl::ExactOrb::useVectorCode(before);
    }
}

// Lists .png and .jpg files at any depth, matching the extension in lower case only. A missing
// folder gives an empty list instead of an exception, because errors go to the error code and end
// the walk.
std::vector<fs::path> picturesUnder(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        if (ext == ".png" || ext == ".jpg") found.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the choice of every third picture repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

// The same size, seed and blur give the same picture. The upper bound of fill is exclusive, so
// values are 0 to 255; a blur of 0 leaves the raw noise.
cv::Mat noise(cv::Size size, unsigned seed, double blur = 0) {
    cv::RNG rng(seed);
    cv::Mat pic(size, CV_8U);
    rng.fill(pic, cv::RNG::UNIFORM, 0, 256);
    if (blur > 0) cv::GaussianBlur(pic, pic, cv::Size(0, 0), blur);
    return pic;
}

using Knn = std::vector<std::vector<cv::DMatch>>;

// Demands the same neighbours in the same order, so equal distances must also be resolved the same
// way. Lists may be shorter than k, hence the length check for each query.
bool sameKnn(const Knn& a, const Knn& b) {
    if (a.size() != b.size()) return false;
    for (size_t q = 0; q < a.size(); ++q) {
        if (a[q].size() != b[q].size()) return false;
        for (size_t k = 0; k < a[q].size(); ++k)
            if (a[q][k].queryIdx != b[q][k].queryIdx || a[q][k].trainIdx != b[q][k].trainIdx ||
                a[q][k].imgIdx != b[q][k].imgIdx || a[q][k].distance != b[q][k].distance)
                return false;
    }
    return true;
}

// Every path of our matcher against OpenCV's: k nearest for several k, the nearest, and the
// two nearest without lists.
void compareMatcher(const cv::Mat& train, const cv::Mat& query, const std::string& what) {
    cv::Ptr<cv::DescriptorMatcher> theirs = cv::DescriptorMatcher::create(cv::DescriptorMatcher::BRUTEFORCE_HAMMING);
    theirs->add(std::vector<cv::Mat>{train});
    for (pl::HammingMatcher::Path path : pl::HammingMatcher::availablePaths()) {
        // The path is a class-wide setting, so it is chosen before the matcher is created and
        // filled, and put back at the end of the round.
        const pl::HammingMatcher::Path before = pl::HammingMatcher::usePath(path);
        const std::string name = what + " (" + pl::HammingMatcher::pathName(path) + ")";
        cv::Ptr<pl::HammingMatcher> ours = pl::HammingMatcher::create();
        ours->add(std::vector<cv::Mat>{train});
        for (int k : {1, 2, 3}) {
            Knn a, b;
            ours->knnMatch(query, a, k);
            theirs->knnMatch(query, b, k);
            if (!sameKnn(a, b)) fail(name + ": " + std::to_string(k) + " nearest differ");
        }
        std::vector<cv::DMatch> a, b;
        ours->match(query, a);
        theirs->match(query, b);
        // Wrapping the two flat lists as single entries lets sameKnn compare them.
        if (!sameKnn({a}, {b})) fail(name + ": nearest differs");
        std::vector<pl::HammingMatcher::NearestTwo> two;
        Knn expected;
        theirs->knnMatch(query, expected, 2);
        // A refusal, or a result count other than one per query, is itself a failure, and it keeps
        // the loop below from indexing past either list.
        if (!ours->nearestTwo(query, two) || two.size() != expected.size()) {
            fail(name + ": no two nearest");
        } else {
            for (size_t q = 0; q < two.size(); ++q)
                for (size_t n = 0; n < 2; ++n) {
                    // With a single train row OpenCV lists one neighbour, so for n = 1 the slot
                    // must hold the index -1. Otherwise index and distance must both agree; DMatch
                    // keeps distances as float, which holds these small whole numbers exactly.
                    const bool none = n >= expected[q].size();
                    if (none ? two[q].trainIdx[n] != -1
                             : two[q].trainIdx[n] != expected[q][n].trainIdx ||
                                   float(two[q].distance[n]) != expected[q][n].distance) {
                        fail(name + ": two nearest of query " + std::to_string(q) + " differ");
                        // Ends the outer loop too: its increment then gives size + 1, which is
                        // still not below the size. One path thus reports at most one difference
                        // here.
                        q = two.size();
                        break;
                    }
                }
        }
        pl::HammingMatcher::usePath(before);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: search_identity PACK\n");
        return 2;
    }
    const fs::path pack = argv[1];
    // Every third card and page keeps the run short; the native tests take them all.
    std::vector<fs::path> all = picturesUnder(pack / "Cards"), pictures;
    const std::vector<fs::path> pages = picturesUnder(pack / "Reading");
    all.insert(all.end(), pages.begin(), pages.end());
    // Takes indices 0, 3, 6 and so on, so the minimum of 10 pictures below needs at least 28
    // files.
    for (size_t i = 0; i < all.size(); i += 3) pictures.push_back(all[i]);
    // Stops a wrong or nearly empty folder from passing with hardly anything compared; exit code 2
    // keeps this apart from a real difference.
    if (pictures.size() < 10) {
        std::fprintf(stderr, "search identity: no card pictures in %s\n", pack.string().c_str());
        return 2;
    }
    cv::setNumThreads(1);

    // Pictures: the pack's cards and pages, noise and blurred noise of awkward sizes (tiny, just
    // large enough for one level, narrow), flat, a view into a larger picture, camera frames.
    std::vector<cv::Mat> descriptors;
    // Descriptors are stored in picture order, with the camera frames appended later. The matcher
    // part relies on that order when it takes the last entry as its frame.
    for (const fs::path& p : pictures) {
        const cv::Mat gray = cv::imread(p.string(), cv::IMREAD_GRAYSCALE);
        compareOrb(gray, p.filename().string());
        descriptors.push_back(orbOf(*pl::ExactOrb::create(1000), gray).descriptors);
    }
    unsigned seed = 1;
    // ORB by default ignores a border of 31 pixels on each side: 62 x 62 leaves nothing inside it,
    // 63 x 63 a single pixel. Seeds are handed out in sequence, so a size inserted here changes
    // the noise of those after it.
    for (cv::Size size : {cv::Size(640, 480), cv::Size(333, 517), cv::Size(1024, 96), cv::Size(7, 5), cv::Size(62, 62),
                          cv::Size(63, 63), cv::Size(64, 300), cv::Size(300, 63), cv::Size(80, 80)}) {
        const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
        compareOrb(noise(size, seed++), "noise " + name);
        compareOrb(noise(size, seed++, 1.5), "blurred noise " + name);
    }
    // An even picture has no corners, so this covers the empty result.
    compareOrb(cv::Mat(480, 640, CV_8U, cv::Scalar(128)), "flat");
    const cv::Mat big = noise({800, 600}, 99, 1.0);
    // The view is 640 wide but its rows lie 800 bytes apart, so code that assumed packed rows
    // would read the wrong pixels.
    compareOrb(big(cv::Rect(37, 51, 640, 480)), "view into a larger picture");
    pl::VirtualCamera camera;
    camera.blurSigma = 0.8f;
    camera.noiseSigma = 4;
    camera.brightness = -20;
    cv::Mat card = cv::imread(pictures.front().string(), cv::IMREAD_COLOR), rgba, frame, gray;
    cv::cvtColor(card, rgba, cv::COLOR_BGR2RGBA);
    camera.show(rgba, 0, 10, pl::CardPose{.distance = 1.4f, .tiltX = 25, .tiltY = -10, .roll = 12});
    // Renders the tilted card at two moments; the frame at 3.0 is stored last and so becomes the
    // matcher's query.
    for (double t : {0.5, 3.0}) {
        camera.render(t, {640, 480}, frame);
        cv::cvtColor(frame, gray, cv::COLOR_RGBA2GRAY);
        compareOrb(gray, "camera frame");
        descriptors.push_back(orbOf(*pl::ExactOrb::create(1000), gray).descriptors);
    }
    std::printf("search identity: our ORB as OpenCV's on %d pictures\n", picturesCompared);

    // The pyramid's resize on its own: every level of awkward sizes, up and down, into views.
    int resizes = 0;
    // One object serves all sizes and factors, so anything it wrongly carried over from an earlier
    // call would show up as a difference.
    pl::BilinearResize resize;
    for (cv::Size size :
         {cv::Size(640, 480), cv::Size(333, 517), cv::Size(1024, 96), cv::Size(17, 5), cv::Size(3, 3)}) {
        cv::Mat src = noise(size, seed++, 0.7);
        for (double f : {1 / 1.2, 1 / 1.44, 0.5, 0.3, 1.7, 1.0}) {
            // cvRound takes halves to the even number: 17 x 5 at 0.5 becomes 8 x 2. The lower
            // bound of 1 keeps a tiny source from giving an empty target.
            const cv::Size to(std::max(1, cvRound(size.width * f)), std::max(1, cvRound(size.height * f)));
            cv::Mat expected, frame(to.height + 6, to.width + 6, CV_8U, cv::Scalar(7));
            cv::resize(src, expected, to, 0, 0, cv::INTER_LINEAR_EXACT);
            // The target is a view with a margin of 3 pixels all round, so its rows are not packed
            // and the result is written into the middle of the frame.
            cv::Mat ours = frame(cv::Rect(3, 3, to.width, to.height));
            resize.resize(src, ours);
            ++resizes;
            // The infinity norm is the largest difference of any pixel, so 0 means identical
            // pictures.
            if (cv::norm(ours, expected, cv::NORM_INF) != 0)
                fail("resize " + std::to_string(size.width) + "x" + std::to_string(size.height) + " to " +
                     std::to_string(to.width) + "x" + std::to_string(to.height) + " differs");
        }
    }
    std::printf("search identity: the pyramid's resize as OpenCV's in %d sizes\n", resizes);

    // Matcher: real descriptors (a frame against each card, cards against cards), train sets
    // shorter than, equal to and just past the kernels' row groups, ties from few distinct bits
    // and identical rows, and widths outside the fast path.
    const cv::Mat& frameDescriptors = descriptors.back();
    // The bound keeps i + 1 valid. With 12 entries i takes 0, 3, 6 and 9, and the last pair then
    // reaches the first camera frame.
    for (size_t i = 0; i + 1 < descriptors.size(); i += 3) {
        compareMatcher(descriptors[i], frameDescriptors, "frame against card " + std::to_string(i));
        compareMatcher(descriptors[i], descriptors[i + 1], "card against card " + std::to_string(i));
    }
    cv::RNG rng(17);
    for (int rows : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 301}) {
        cv::Mat train(rows, 32, CV_8U), sparse(rows, 32, CV_8U), query(37, 32, CV_8U), sparseQuery(37, 32, CV_8U);
        rng.fill(train, cv::RNG::UNIFORM, 0, 256);
        // Bytes are 0 or 1 here, so two rows of 32 bytes differ by 0 to 32. With 301 train rows
        // and only 33 possible distances, ties are certain.
        rng.fill(sparse, cv::RNG::UNIFORM, 0, 2);
        rng.fill(query, cv::RNG::UNIFORM, 0, 256);
        rng.fill(sparseQuery, cv::RNG::UNIFORM, 0, 2);
        const std::string name = std::to_string(rows) + " train rows";
        compareMatcher(train, query, name);
        compareMatcher(sparse, sparseQuery, name + ", few distinct bits");
        // All train rows are equally far from a given query, so the order of the answer depends on
        // tie-breaking alone.
        compareMatcher(cv::Mat(rows, 32, CV_8U, cv::Scalar(0x5a)), query, name + ", identical");
    }
    // ORB rows have 32 bytes. Of these widths 13 is not a multiple of 4 or 8, so leftover bytes at
    // the row's end must count as well.
    for (int cols : {8, 13, 64}) {
        cv::Mat train(300, cols, CV_8U), query(200, cols, CV_8U);
        rng.fill(train, cv::RNG::UNIFORM, 0, 256);
        rng.fill(query, cv::RNG::UNIFORM, 0, 256);
        compareMatcher(train, query, std::to_string(cols) + " bytes a row");
    }
    std::string paths;
    for (pl::HammingMatcher::Path p : pl::HammingMatcher::availablePaths())
        paths += std::string(paths.empty() ? "" : ", ") + pl::HammingMatcher::pathName(p);
    // Since compareMatcher restores the setting after each path, the path named as in use is the
    // one in force before the tests.
    std::printf("search identity: matcher paths %s as OpenCV's; in use: %s\n", paths.c_str(),
                pl::HammingMatcher::pathName(pl::HammingMatcher::pathInUse()));
    if (failures) {
        std::fprintf(stderr, "search identity: %d differences\n", failures);
        return 1;
    }
    return 0;
}
