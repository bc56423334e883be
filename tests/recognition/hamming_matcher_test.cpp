/*
 * Holds pl::HammingMatcher to the answers of OpenCV's brute-force Hamming matcher, including which
 * train row wins when distances are equal. The helper compare trains both with the same rows, puts
 * the same queries to them and passes the results to expectSame. The parameterised tests repeat
 * this on each kernel the processor offers, selected by a static setting that the fixture
 * restores. The nearestTwo call, which has no OpenCV counterpart, is checked against knnMatch with
 * k = 2.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/synthetic_pictures.h"
#include "recognition/hamming_matcher.h"

namespace {

// Every identity test runs once on each kernel this processor has.
class HammingMatcherPath : public testing::TestWithParam<pl::HammingMatcher::Path> {
protected:
    // The chosen kernel is static, shared by all matchers, so the former one is kept and put back.
    // The last test in the file relies on that when it expects the default path.
    void SetUp() override { before_ = pl::HammingMatcher::usePath(GetParam()); }
    void TearDown() override { pl::HammingMatcher::usePath(before_); }

private:
    pl::HammingMatcher::Path before_{};
};

using Knn = std::vector<std::vector<cv::DMatch>>;

// Compares list by list in order, so a tie resolved to another train row fails even though the
// distance is right.
void expectSame(const Knn& ours, const Knn& theirs) {
    // Sizes are asserted, not just expected, because the loops index both sides.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t q = 0; q < ours.size(); ++q) {
        ASSERT_EQ(ours[q].size(), theirs[q].size()) << q;
        for (size_t k = 0; k < ours[q].size(); ++k) {
            EXPECT_EQ(ours[q][k].queryIdx, theirs[q][k].queryIdx);
            EXPECT_EQ(ours[q][k].trainIdx, theirs[q][k].trainIdx) << q << "/" << k;
            EXPECT_EQ(ours[q][k].imgIdx, theirs[q][k].imgIdx);
            EXPECT_EQ(ours[q][k].distance, theirs[q][k].distance);
        }
    }
}

// Both matchers trained with `train`, asked the same questions, with results pre-filled so that
// OpenCV's append-to-output behaviour is compared as well.
void compare(const cv::Mat& train, const cv::Mat& query) {
    cv::Ptr<cv::DescriptorMatcher> ours = pl::HammingMatcher::create();
    cv::Ptr<cv::DescriptorMatcher> theirs = cv::DescriptorMatcher::create(cv::DescriptorMatcher::BRUTEFORCE_HAMMING);
    ours->add(std::vector<cv::Mat>{train});
    theirs->add(std::vector<cv::Mat>{train});
    // With a train set smaller than k, such as one row and k = 7, the lists come out shorter than
    // k, and their lengths must agree too.
    for (int k : {1, 2, 3, 7}) {
        Knn a(2, std::vector<cv::DMatch>(1)), b = a;
        ours->knnMatch(query, a, k);
        theirs->knnMatch(query, b, k);
        expectSame(a, b);
    }
    std::vector<cv::DMatch> a(3), b(3);
    ours->match(query, a);
    theirs->match(query, b);
    // Wraps each flat result as a single list so that the same comparison serves both call forms.
    expectSame({a}, {b});
    // The copy is never trained here, so it can answer only if clone carries the train rows over.
    cv::Ptr<cv::DescriptorMatcher> copy = ours->clone();
    Knn c, d;
    copy->knnMatch(query, c, 2);
    theirs->knnMatch(query, d, 2);
    expectSame(c, d);
}

TEST_P(HammingMatcherPath, AnswersExactlyAsOpenCVOnRandomDescriptors) {
    cv::RNG rng(5);
    // ORB descriptors are 32 bytes wide; the other widths take the code away from that case, and
    // 13 is no multiple of 4 or 8, so it leaves a tail of bytes.
    for (int cols : {32, 8, 13, 64}) {
        cv::Mat train(300, cols, CV_8U), query(200, cols, CV_8U);
        rng.fill(train, cv::RNG::UNIFORM, 0, 256);
        rng.fill(query, cv::RNG::UNIFORM, 0, 256);
        compare(train, query);
        // Few distinct bits: many equal distances, so the tie order is compared.
        cv::Mat sparseTrain(300, cols, CV_8U), sparseQuery(200, cols, CV_8U);
        // The upper bound is exclusive, so bytes are 0 or 1 and 32 of them give distances of 0 to
        // 32 only. Among 300 rows, many must be equal.
        rng.fill(sparseTrain, cv::RNG::UNIFORM, 0, 2);
        rng.fill(sparseQuery, cv::RNG::UNIFORM, 0, 2);
        cv::Mat dup;
        // Stacks the set on itself, so rows i and i + 300 are identical and tie for each query.
        cv::vconcat(sparseTrain, sparseTrain, dup);
        compare(dup, sparseQuery);
    }
    // Bytes 1 and 3 differ in one bit, so each distance is 32, and the single train row leaves k =
    // 2, 3 and 7 short of neighbours.
    cv::Mat one(1, 32, CV_8U, cv::Scalar(1)), query(4, 32, CV_8U, cv::Scalar(3));
    compare(one, query);
}

// The row groups of the 32-byte kernels (four and eight rows) and their query blocks: train sets shorter than, equal to and just past a
// group, and equal distances in different groups (identical rows everywhere; few distinct bits).
TEST_P(HammingMatcherPath, GroupEdgesAndTiesAcrossGroupsMatchOpenCV) {
    cv::RNG rng(17);
    for (int rows : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 301}) {
        SCOPED_TRACE(rows);
        // 37 query rows: the last query block is short on every path.
        cv::Mat train(rows, 32, CV_8U), sparse(rows, 32, CV_8U), query(37, 32, CV_8U), sparseQuery(37, 32, CV_8U);
        rng.fill(train, cv::RNG::UNIFORM, 0, 256);
        rng.fill(sparse, cv::RNG::UNIFORM, 0, 2);
        rng.fill(query, cv::RNG::UNIFORM, 0, 256);
        rng.fill(sparseQuery, cv::RNG::UNIFORM, 0, 2);
        // Identical rows make each query's distances all equal, so the winner depends on the tie
        // rule alone.
        cv::Mat same(rows, 32, CV_8U, cv::Scalar(0x5a));
        compare(train, query);
        compare(sparse, sparseQuery);
        compare(same, query);
        for (const cv::Mat* t : {&train, &sparse, &same}) {
            // Held by its own type, since nearestTwo is not part of OpenCV's matcher interface.
            cv::Ptr<pl::HammingMatcher> ours = pl::HammingMatcher::create();
            cv::Ptr<cv::DescriptorMatcher> theirs =
                cv::DescriptorMatcher::create(cv::DescriptorMatcher::BRUTEFORCE_HAMMING);
            ours->add(std::vector<cv::Mat>{*t});
            theirs->add(std::vector<cv::Mat>{*t});
            const cv::Mat& q = t == &sparse ? sparseQuery : query;
            // Three stale entries go in and 37 must come out: unlike knnMatch, nearestTwo replaces
            // its output and does not append to it.
            std::vector<pl::HammingMatcher::NearestTwo> two(3);
            ASSERT_TRUE(ours->nearestTwo(q, two));
            Knn expected;
            theirs->knnMatch(q, expected, 2);
            ASSERT_EQ(two.size(), expected.size());
            for (size_t i = 0; i < two.size(); ++i)
                for (size_t n = 0; n < 2; ++n) {
                    // With one train row OpenCV returns a single neighbour; nearestTwo has fixed
                    // slots and marks the unused one with -1.
                    if (n >= expected[i].size()) {
                        EXPECT_EQ(two[i].trainIdx[n], -1);
                        continue;
                    }
                    EXPECT_EQ(two[i].trainIdx[n], expected[i][n].trainIdx) << i << "/" << n;
                    // DMatch stores distances as float. Bit counts this small convert exactly, so
                    // equality holds.
                    EXPECT_EQ(float(two[i].distance[n]), expected[i][n].distance) << i << "/" << n;
                }
        }
    }
    // A matcher trained with nothing, or asked with another width, leaves the work to knnMatch.
    cv::Ptr<pl::HammingMatcher> empty = pl::HammingMatcher::create();
    std::vector<pl::HammingMatcher::NearestTwo> two(2);
    EXPECT_FALSE(empty->nearestTwo(cv::Mat(3, 32, CV_8U, cv::Scalar(1)), two));
    empty->add(std::vector<cv::Mat>{cv::Mat(5, 32, CV_8U, cv::Scalar(1))});
    EXPECT_FALSE(empty->nearestTwo(cv::Mat(3, 16, CV_8U, cv::Scalar(1)), two));
    // A refusal leaves the output as it was, so a caller can go on to knnMatch with it.
    EXPECT_EQ(two.size(), 2u);
}

TEST_P(HammingMatcherPath, AnswersExactlyAsOpenCVOnORBFeatures) {
    pl::PatternDetector detector;
    // Real features instead of random bytes: a textured page is the train set, and a warped view
    // of it supplies the queries, so true matches with small distances occur.
    pl::Pattern page = rectest::buildPattern(detector, rectest::texturedPicture(500, 400, 21));
    cv::Mat frame = rectest::warped(
        page.grayImg, rectest::perspectiveView(page.grayImg.size(), {640, 480}, 0.8, 0.0003, 0, 15), {640, 480});
    std::vector<cv::KeyPoint> kp;
    cv::Mat desc;
    // Without features in the frame the comparison would have no queries, so this has to succeed
    // first.
    ASSERT_TRUE(detector.extractFeatures(frame, kp, desc));
    compare(page.descriptors, desc);
}

// The query is cut into stripes, one a thread, on block boundaries: at any thread count both
// the k-nearest answers and the nearest two are OpenCV's. (Test programs run one thread.)
TEST_P(HammingMatcherPath, AnyThreadCountAnswersAsOpenCV) {
    cv::RNG rng(17);
    cv::Mat train(300, 32, CV_8U), query(203, 32, CV_8U);  // 203 rows: the last block is short
    rng.fill(train, cv::RNG::UNIFORM, 0, 256);
    rng.fill(query, cv::RNG::UNIFORM, 0, 256);
    cv::Ptr<cv::DescriptorMatcher> theirs = cv::DescriptorMatcher::create(cv::DescriptorMatcher::BRUTEFORCE_HAMMING);
    theirs->add(std::vector<cv::Mat>{train});
    // Computed once, before the thread count changes, so one fixed reference serves each count.
    Knn expected;
    theirs->knnMatch(query, expected, 2);
    const int before = cv::getNumThreads();
    for (int threads : {2, 4, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        cv::setNumThreads(threads);
        compare(train, query);
        cv::Ptr<pl::HammingMatcher> ours = pl::HammingMatcher::create();
        ours->add(std::vector<cv::Mat>{train});
        std::vector<pl::HammingMatcher::NearestTwo> two;
        // Starts from an empty vector here, so nearestTwo also has to size the output itself.
        ASSERT_TRUE(ours->nearestTwo(query, two));
        ASSERT_EQ(two.size(), expected.size());
        for (size_t i = 0; i < two.size(); ++i)
            for (size_t n = 0; n < 2; ++n) {
                EXPECT_EQ(two[i].trainIdx[n], expected[i][n].trainIdx) << i << "/" << n;
                EXPECT_EQ(float(two[i].distance[n]), expected[i][n].distance) << i << "/" << n;
            }
    }
    // The count is global to OpenCV and would otherwise carry over into later tests.
    cv::setNumThreads(before);
}

TEST_P(HammingMatcherPath, EmptyCasesAndFallbacksBehaveAsOpenCV) {
    cv::Ptr<cv::DescriptorMatcher> ours = pl::HammingMatcher::create();
    cv::Ptr<cv::DescriptorMatcher> theirs = cv::DescriptorMatcher::create(cv::DescriptorMatcher::BRUTEFORCE_HAMMING);
    cv::Mat query(5, 32, CV_8U, cv::Scalar(7));
    // Three lists go in, and with no train rows both matchers must return without adding to them
    // or clearing them.
    Knn a(3), b(3);
    ours->knnMatch(query, a, 2);
    theirs->knnMatch(query, b, 2);
    EXPECT_EQ(a.size(), b.size());  // untouched when nothing was trained

    cv::RNG rng(9);
    cv::Mat t1(40, 32, CV_8U), t2(30, 32, CV_8U);
    rng.fill(t1, cv::RNG::UNIFORM, 0, 256);
    rng.fill(t2, cv::RNG::UNIFORM, 0, 256);
    // Two train matrices make the image index matter: a match is named by its matrix and its row
    // within it, not by a running row number.
    ours->add(std::vector<cv::Mat>{t1, t2});
    theirs->add(std::vector<cv::Mat>{t1, t2});
    rng.fill(query, cv::RNG::UNIFORM, 0, 256);
    Knn c, d;
    ours->knnMatch(query, c, 2);
    theirs->knnMatch(query, d, 2);
    expectSame(c, d);  // several train sets go through OpenCV's own code
}

TEST(HammingMatcher, UsesTheFastestPathAndRefusesOnesTheProcessorLacks) {
    const auto paths = pl::HammingMatcher::availablePaths();
    ASSERT_FALSE(paths.empty());
    // The list runs from the portable kernel, which is present on any processor, to the one used
    // by default at its end.
    EXPECT_EQ(paths.front(), pl::HammingMatcher::Path::Portable);
    EXPECT_EQ(pl::HammingMatcher::pathInUse(), paths.back());
    for (auto p : {pl::HammingMatcher::Path::Popcnt, pl::HammingMatcher::Path::Avx2, pl::HammingMatcher::Path::Avx512,
                   pl::HammingMatcher::Path::WasmSimd}) {
        // Paths the processor has are skipped; the loop is only about requests that must be
        // refused.
        if (std::find(paths.begin(), paths.end(), p) != paths.end()) continue;
        pl::HammingMatcher::usePath(p);
        // A refused request leaves the current path in place instead of falling back to the
        // portable one.
        EXPECT_EQ(pl::HammingMatcher::pathInUse(), paths.back()) << pl::HammingMatcher::pathName(p);
    }
}

// The values come from the processor the tests run on, so the number of instances differs between
// machines and kernels it lacks are not listed.
INSTANTIATE_TEST_SUITE_P(Paths, HammingMatcherPath, testing::ValuesIn(pl::HammingMatcher::availablePaths()),
                         [](const testing::TestParamInfo<pl::HammingMatcher::Path>& info) {
                             // Used as a test name suffix, so each path name must be unique and
                             // made of letters, digits or underscores.
                             return std::string(pl::HammingMatcher::pathName(info.param));
                         });

}  // namespace
