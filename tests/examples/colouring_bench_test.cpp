#include <gtest/gtest.h>

#include "examples/colouring_bench.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {
namespace {

TEST(ColouringBench, CheckColorsComparesPlainlyAtTheTolerance) {
    Engine engine;
    auto* bench = engine.createObject("bench")->add<ColouringBench>();
    const Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    const float limit = bench->colourDifference;
    struct Case {
        const char* what;
        std::vector<Color> a, b;
        bool pass;
    } cases[] = {
        {"same", {white, black}, {white, black}, true},
        {"at the tolerance", {{limit, 0, 0, 1}}, {black}, true},
        {"over it in blue", {{0, 0, 0.9f, 1}}, {black}, false},
        // No white skip: a white printed pixel is compared like any other.
        {"white printed pixel", {black}, {white}, false},
        // Alpha is not compared.
        {"alpha", {{0, 0, 0, 0}}, {black}, true},
        {"empty", {}, {}, true},
    };
    for (auto& k : cases) {
        LogCapture log;
        EXPECT_EQ(bench->checkColours(k.a, k.b), k.pass) << k.what;
        EXPECT_EQ(log.count("Dif Length"), 0) << k.what;
    }
    LogCapture log;
    EXPECT_FALSE(bench->checkColours({white}, {white, white}));
    EXPECT_EQ(log.count("Dif Length"), 1);
    // Failures leave the tolerance as it is.
    EXPECT_EQ(bench->colourDifference, 0.85f);
}

}  // namespace
}  // namespace pl
