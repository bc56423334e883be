/*
 * Predicts how well a pack's pictures are found by camera: films each one virtually and searches
 * the frames with its scene's own detector settings. collectJobs turns the step and unit records
 * into a flat job list, sizes the confusion tables and drops pictures that are too small.
 * Predictor shares the jobs among threads, job i filling card i. predictRecognition keeps that
 * order, because the workers write into tables that must already have their final size, and then
 * turns low scores and mix-ups into warnings.
 */
#include "app/pack_recognition.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <thread>

#include "arscenes/camera_scene.h"
#include "content/content_pack.h"
#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/card_views.h"
#include "platform/media/matrix_bridge.h"
#include "recognition/pattern_detector.h"

namespace pagelens {

namespace {

// The scenes' own search settings.
constexpr int kViewerMinMatches = 20;     // the card viewer (refinement on)
constexpr int kReadingMinMatches = 14;    // the reading finder (refinement off)
constexpr int kColouringMinMatches = 80;  // the colouring scene before it has the page's colours
// Frames a reading window counts: the finder announces the page most often found in a window.
constexpr int kWindowFrames = 6;

// The rule decides three things together in Predictor::one: how the reference is trained, whether
// grey or RGBA frames are searched, and the match threshold.
enum class Rule { Viewer, Reading, Colouring };

// One picture to predict. The picture is not null, because collectJobs skips empty slots. A
// reading job also carries its neighbours, since its finder has to tell them apart; only such jobs
// use page and confusion.
struct Job {
    Rule rule;
    std::string where, asset;
    pl::PictureRef picture;
    std::vector<pl::PictureRef> unitPages;  // reading: every page of the unit, this one at `page`
    int page = 0;
    size_t confusion = 0;
    int step = 0, unit = 0;
};

cv::Mat rgbaOf(const pl::Picture& p) {
    cv::Mat m, rgba;
    pl::pictureToMat(p, m);
    if (m.channels() == 4) return m;
    cv::cvtColor(m, rgba, m.channels() == 3 ? cv::COLOR_RGB2RGBA : cv::COLOR_GRAY2RGBA);
    return rgba;
}

std::unique_ptr<pl::PatternDetector> viewerDetector(const pl::Picture& p) {
    auto d = std::make_unique<pl::PatternDetector>(nullptr, nullptr, nullptr, true, true);
    cv::Mat prepared;
    pl::prepareReferenceMat(p, prepared);
    pl::Pattern pattern;
    d->buildPatternFromImage(prepared, pattern);
    d->train(pattern);
    return d;
}

// Trains from the picture's own pixels, without prepareReferenceMat. Alpha goes first, then red
// and blue trade places; the score holds for the scene only while both steps match it.
std::unique_ptr<pl::PatternDetector> colouringDetector(const pl::Picture& p) {
    auto d = std::make_unique<pl::PatternDetector>(nullptr, nullptr, nullptr, true, false);
    cv::Mat prepared;
    pl::pictureToMat(p, prepared);
    if (prepared.channels() == 4) cv::cvtColor(prepared, prepared, cv::COLOR_RGBA2RGB);
    cv::cvtColor(prepared, prepared, cv::COLOR_BGR2RGB);  // as the colouring scene trains it
    pl::Pattern pattern;
    d->buildPatternFromImage(prepared, pattern);
    d->train(pattern);
    return d;
}

// Trains the whole unit at once, so that a search can mix up its pages. A missing page still gets
// an empty pattern, because list position, pattern index and Job::page must agree: with page 2 of
// 4 missing, page 3 keeps index 2.
std::unique_ptr<pl::PatternDetector> readingDetector(const std::vector<pl::PictureRef>& pages) {
    auto d = std::make_unique<pl::PatternDetector>(nullptr, nullptr, nullptr, true, false);
    std::vector<pl::Pattern> patterns;
    for (size_t i = 0; i < pages.size(); ++i) {
        pl::Pattern p;
        p.index = static_cast<int>(i);
        if (pages[i]) {
            cv::Mat prepared;
            pl::prepareReferenceMat(*pages[i], prepared);
            d->buildPatternFromImage(prepared, p);
        }
        patterns.push_back(std::move(p));
    }
    d->multiPatternTrain(patterns);
    return d;
}

// Why a picture is hard to find, judged from the picture alone; the first that applies.
std::string reasonFor(const pl::Picture& p) {
    cv::Mat m, grey;
    pl::pictureToMat(p, m);
    cv::cvtColor(m, grey, m.channels() == 4 ? cv::COLOR_RGBA2GRAY : cv::COLOR_RGB2GRAY);
    auto orb = cv::ORB::create(1000);
    std::vector<cv::KeyPoint> kp;
    cv::Mat desc;
    orb->detectAndCompute(grey, cv::noArray(), kp, desc);
    // Fewer than 200 out of a budget of 1000. Leaving here also keeps the shares below from
    // dividing by zero and the matcher from getting an empty set.
    if (kp.size() < 200) return "few features (" + std::to_string(kp.size()) + ")";
    int quarter[4] = {};
    // Adding 1 for the right half and 2 for the lower half gives the quarter, so a feature at the
    // lower left counts in quarter 2.
    for (auto& k : kp) ++quarter[(k.pt.x >= grey.cols / 2.0f ? 1 : 0) + (k.pt.y >= grey.rows / 2.0f ? 2 : 0)];
    const int most = *std::max_element(quarter, quarter + 4);
    if (most > 0.6 * static_cast<double>(kp.size()))
        return "features bunched in one corner (" + std::to_string(100 * most / static_cast<int>(kp.size())) +
               " % in one quarter)";
    cv::BFMatcher matcher(cv::NORM_HAMMING);
    std::vector<std::vector<cv::DMatch>> knn;
    // The descriptors are matched against themselves, so the nearest neighbour is at distance 0,
    // normally the feature itself, and the second shows how close another feature comes. Fewer
    // than 40 differing bits out of 256 count as alike.
    matcher.knnMatch(desc, desc, knn, 2);
    int alike = 0;
    for (auto& pair : knn)
        if (pair.size() == 2 && pair[1].distance < 40) ++alike;
    if (alike > 0.3 * static_cast<double>(kp.size())) return "repetitive texture (features that look alike)";
    // Home printing lifts the blacks and dims the whites.
    cv::Mat printed;
    // Grey 0 becomes 38.25 and 255 becomes 216.75, leaving 70 % of the contrast. The limit of 25
    // below thus equals a deviation of about 35.7 in the picture itself.
    grey.convertTo(printed, CV_32F, 0.7, 0.15 * 255);
    cv::Scalar mean, sd;
    cv::meanStdDev(printed, mean, sd);
    if (sd[0] < 25) return "low contrast after printing";
    return "often missed when held far or steep";
}

class Predictor {
public:
    Predictor(std::vector<Job>& jobs, RecognitionPrediction& out, int views) : jobs_(jobs), out_(out), views_(views) {}

    void run(int workers) {
        // Sized before a thread starts, so that a worker's reference to its card stays valid, and
        // the cards keep the order of the jobs whichever thread finishes first.
        out_.cards.resize(jobs_.size());
        std::atomic<size_t> next{0};
        auto work = [&] {
            pl::CardViews views;
            cv::Mat frame, grey;
            // The atomic counter gives each index to one worker. Camera and frames belong to the
            // worker and are reused from job to job.
            for (size_t i; (i = next++) < jobs_.size();) one(jobs_[i], out_.cards[i], views, frame, grey);
        };
        std::vector<std::thread> pool;
        for (int w = 0; w < std::max(1, workers); ++w) pool.emplace_back(work);
        for (auto& t : pool) t.join();
    }

private:
    void one(const Job& job, CardScore& score, pl::CardViews& views, cv::Mat& frame, cv::Mat& grey) {
        score.where = job.where;
        score.asset = job.asset;
        score.views = views_;
        score.step = job.step;
        score.unit = job.unit;
        score.picture = job.picture;
        const cv::Mat card = rgbaOf(*job.picture);
        std::unique_ptr<pl::PatternDetector> d = job.rule == Rule::Viewer      ? viewerDetector(*job.picture)
                                                 : job.rule == Rule::Colouring ? colouringDetector(*job.picture)
                                                                               : readingDetector(job.unitPages);
        score.keypoints =
            job.rule == Rule::Reading ? d->patterns()[static_cast<size_t>(job.page)].keypoints : d->pattern().keypoints;
        score.rule = job.rule == Rule::Viewer      ? "card viewer"
                     : job.rule == Rule::Colouring ? "colouring"
                                                   : "reading finder";
        pl::PatternTrackingInfo info;
        std::vector<int> window(job.unitPages.size() + 1, 0);
        std::vector<int> takenFor(job.unitPages.size(), 0);  // reading: views found as each page
        std::vector<int> matches;                            // colouring: each view's matches
        for (int k = 0; k < views_; ++k) {
            views.film(card, k, frame);
            bool hit = false;
            if (job.rule == Rule::Viewer) {
                cv::cvtColor(frame, grey, cv::COLOR_RGBA2GRAY);
                hit = d->findPattern(grey, info, kViewerMinMatches);
            } else if (job.rule == Rule::Colouring) {
                hit = d->findPattern(frame, info, kColouringMinMatches);
                matches.push_back(d->lastMatchCount());
            } else {
                int index = -1;
                const bool found = d->findMultiPattern(frame, info, index, kReadingMinMatches);
                // Finding a neighbour is a miss for this page, yet it still counts below in the
                // window and in takenFor, which makes the mix-up visible.
                hit = found && index == job.page;
                if (found && index >= 0 && index < static_cast<int>(job.unitPages.size())) {
                    ++window[static_cast<size_t>(index)];
                    ++takenFor[static_cast<size_t>(index)];
                }
                // A window closes after views 6, 12, 18 and so on. The number of views is a
                // multiple of six, so none stays half full: 48 views give 8 announcements.
                if ((k + 1) % kWindowFrames == 0) announce(job, window);
            }
            score.found += hit;
        }
        // Adding half the divisor rounds to the nearest percent: 35 of 48 gives 3524 / 48 = 73,
        // and 36 of 48 gives 3624 / 48 = 75, which needs no reason.
        score.score = views_ > 0 ? (100 * score.found + views_ / 2) / views_ : 0;
        // A mix-up is the more telling reason, so the picture itself is judged only when no
        // neighbour explains the misses. For the other rules takenFor is empty and yields nothing.
        if (score.score < kAdvisedScore) score.reason = takenForAnother(job, takenFor, score.views - score.found);
        if (score.score < kAdvisedScore && score.reason.empty()) score.reason = reasonFor(*job.picture);
        if (score.score < kAdvisedScore && !matches.empty()) {
            // Only the middle element has to be in place, so no full sort is needed. For 48 views
            // it is element 24 from 0, the upper middle value.
            std::nth_element(matches.begin(), matches.begin() + static_cast<long>(matches.size() / 2), matches.end());
            score.reason += "; " + std::to_string(matches[matches.size() / 2]) +
                            " matches in the median view, the colouring scene needs more than " +
                            std::to_string(kColouringMinMatches);
        }
    }

    // A reading page whose misses are mostly another page found instead: that is its reason.
    static std::string takenForAnother(const Job& job, const std::vector<int>& takenFor, int missed) {
        int other = -1;
        for (size_t i = 0; i < takenFor.size(); ++i)
            if (static_cast<int>(i) != job.page && (other < 0 || takenFor[i] > takenFor[static_cast<size_t>(other)]))
                other = static_cast<int>(i);
        // The neighbour must cover at least half the misses: with 20 missed views, 10 found as
        // page 3 make it the reason and 9 do not. A one-page unit has no neighbour.
        if (other < 0 || takenFor[static_cast<size_t>(other)] == 0 || 2 * takenFor[static_cast<size_t>(other)] < missed)
            return {};
        const auto& page = job.unitPages[static_cast<size_t>(other)];
        return "taken for page " + std::to_string(other + 1) + " " + pl::Log::quoted(page ? page->name : "none") +
               " in " + std::to_string(takenFor[static_cast<size_t>(other)]) + " views";
    }

    // The page most often found in the window (the first on a tie), or none.
    void announce(const Job& job, std::vector<int>& window) {
        int best = -1, most = 0;
        for (size_t i = 0; i + 1 < window.size(); ++i)
            if (window[i] > most) {
                best = static_cast<int>(i);
                most = window[i];
            }
        // The row is the page shown, and the last column takes windows in which no page was found.
        // Jobs of one unit may run at the same time, but each adds only to its own page's row.
        auto& row = out_.units[job.confusion].counts[static_cast<size_t>(job.page)];
        const size_t column = best < 0 ? row.size() - 1 : static_cast<size_t>(best);
        std::atomic_ref<int>(row[column]).fetch_add(1);
        std::fill(window.begin(), window.end(), 0);
    }

    std::vector<Job>& jobs_;
    RecognitionPrediction& out_;
    int views_;
};

std::vector<Job> collectJobs(pl::AssetLoader& loader, RecognitionPrediction& out, int windows) {
    std::vector<Job> jobs;
    for (int step = 1; step <= pl::kSteps; ++step) {
        const std::string S = "Step " + std::to_string(step);
        pl::DatabaseStepLevel rec;
        if (pl::readStepLevel(loader, pl::stepLevelAsset(step), rec)) {
            // The label's number is the slot, so a missing second card gives labels 1 and 3. The
            // report selects cards by words in these labels, so a new wording must be carried over
            // there.
            for (size_t i = 0; i < rec.cardImages.size(); ++i)
                if (rec.cardImages[i])
                    jobs.push_back({Rule::Viewer,
                                    S + " unit card " + std::to_string(i + 1),
                                    "",
                                    rec.cardImages[i],
                                    {},
                                    0,
                                    0,
                                    step,
                                    0});
            for (size_t i = 0; i < rec.cameraUnlockImages.size(); ++i)
                if (rec.cameraUnlockImages[i])
                    jobs.push_back({Rule::Viewer,
                                    S + " camera card " + std::to_string(i + 1),
                                    "",
                                    rec.cameraUnlockImages[i],
                                    {},
                                    0,
                                    0,
                                    step,
                                    0});
        }
        for (int unit = 1; unit <= pl::kUnitsPerStep; ++unit) {
            pl::DatabaseUnitLevel u;
            if (!pl::readUnitLevel(loader, pl::unitLevelAsset(step, unit), u)) continue;
            const std::string U = S + " Unit " + std::to_string(unit);
            if (!u.tex2DReadingPatterns.empty()) {
                Confusion c;
                c.unit = U;
                c.step = step;
                c.unitNumber = unit;
                c.windows = windows;
                for (auto& p : u.tex2DReadingPatterns) c.pages.push_back(p ? p->name : "none");
                // For 4 pages this makes 4 rows of 5 counts. A missing page keeps its row and
                // column, so that page numbers agree with those of the jobs.
                c.counts.assign(c.pages.size(), std::vector<int>(c.pages.size() + 1, 0));
                out.units.push_back(std::move(c));
                for (size_t i = 0; i < u.tex2DReadingPatterns.size(); ++i)
                    if (u.tex2DReadingPatterns[i])
                        jobs.push_back({Rule::Reading, U + " reading page " + std::to_string(i + 1), "",
                                        u.tex2DReadingPatterns[i], u.tex2DReadingPatterns, static_cast<int>(i),
                                        out.units.size() - 1, step, unit});
            }
            if (u.colouringPage)
                jobs.push_back({Rule::Colouring, U + " colouring page", "", u.colouringPage, {}, 0, 0, step, unit});
        }
    }
    // Set before the filter below, whose message quotes the asset.
    for (auto& j : jobs) j.asset = j.picture->name;
    // A picture too small for any view (a 1-pixel card) is a problem of its own, not a stop.
    std::erase_if(jobs, [&](const Job& j) {
        const bool small = j.picture->width() < kMinPredictedSide || j.picture->height() < kMinPredictedSide;
        if (small)
            out.problems.push_back("recognition: " + j.where + " " + pl::Log::quoted(j.asset) + " is " +
                                   std::to_string(j.picture->width()) + " x " + std::to_string(j.picture->height()) +
                                   " pixels, too small to be recognised (at least " +
                                   std::to_string(kMinPredictedSide) + " a side)");
        return small;
    });
    return jobs;
}

}  // namespace

RecognitionPrediction predictRecognition(const std::string& packDir, int viewsPerCard, int workers) {
    const auto start = std::chrono::steady_clock::now();
    RecognitionPrediction out;
    pl::AssetLoader loader(packDir);
    // Rounded down to whole windows, but at least one: 50 views become 48, and 4 become 6.
    const int views = std::max(kWindowFrames, viewsPerCard / kWindowFrames * kWindowFrames);
    std::vector<Job> jobs = collectJobs(loader, out, views / kWindowFrames);
    Predictor(jobs, out, views).run(workers);

    for (auto& c : out.cards)
        if (c.score < kAdvisedScore)
            out.warnings.push_back("recognition: " + c.where + " " + pl::Log::quoted(c.asset) + " scores " +
                                   std::to_string(c.score) + " (found in " + std::to_string(c.found) + " of " +
                                   std::to_string(c.views) + " views by the " + c.rule + "; " +
                                   std::to_string(kAdvisedScore) + " advised): " + c.reason);
    // The none column is left out, since finding no page is not a mix-up and lowers the score
    // anyway. With 8 windows a single wrong announcement is 12.5 % and gets a line.
    for (auto& u : out.units)
        for (size_t shown = 0; shown < u.counts.size(); ++shown)
            for (size_t said = 0; said < u.pages.size(); ++said) {
                const int n = u.counts[shown][said];
                if (said == shown || n * 100 <= u.windows) continue;  // above 1 %
                out.warnings.push_back("recognition: " + u.unit + ": page " + std::to_string(shown + 1) +
                                       " shown, page " + std::to_string(said + 1) + " announced in " +
                                       std::to_string(n) + " of " + std::to_string(u.windows) + " windows");
            }
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return out;
}

}  // namespace pagelens
