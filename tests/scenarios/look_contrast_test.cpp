// Every label of every screen of the guided course stands out from what is under it by at
// least 4.5:1, in both orientations and on a tablet's 4:3 either way, measured on the rendered
// screens.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "app/demo/demo_run.h"
#include "app/look/text_contrast.h"
#include "content/asset_paths.h"
#include "support/paths.h"

namespace {

struct Size {
    int w, h;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Size; a
// failing case then prints its parameter as 1280x720.
void PrintTo(const Size& s, std::ostream* out) { *out << s.w << "x" << s.h; }

class LabelContrast : public ::testing::TestWithParam<Size> {};

TEST_P(LabelContrast, EveryScreen) {
    ASSERT_FALSE(pl::demoPackDir().empty());
    const Size size = GetParam();
    pagelens::DemoOptions options;
    options.outDir = pltest::tempDir("contrast");
    options.width = size.w;
    options.height = size.h;
    int screens = 0, labels = 0;
    std::string faint;
    // Called back while the demo runs below; it captures the counters and the text by reference,
    // so they are declared outside the demo's scope.
    options.onScreen = [&](const std::string& screen, pl::Engine& engine) {
        ++screens;
        for (const auto& t : pl::look::measureTextContrast(engine)) {
            ++labels;
            // Exactly 4.5 passes; 4.49 is noted and the loop goes on, so one run lists every faint
            // label.
            if (t.ratio >= 4.5f) continue;
            char line[200];
            std::snprintf(line, sizeof line, "%s: %s \"%.40s\" %.2f:1\n", screen.c_str(), t.object.c_str(),
                          t.text.c_str(), t.ratio);
            faint += line;
        }
    };
    testing::internal::CaptureStdout();
    int code = -1;
    {
        // The inner scope destroys the demo before the capture ends, so output from its destructor
        // is caught too.
        pagelens::DemoRun demo(options);
        code = demo.run();
    }
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << console;
    EXPECT_GE(screens, 14);
    // An empty list of faint labels would also pass with nothing measured; 14 screens must give at
    // least 42 labels.
    EXPECT_GE(labels, 3 * screens) << "the labels were found";
    EXPECT_TRUE(faint.empty()) << "labels under 4.5:1\n" << faint;
}

INSTANTIATE_TEST_SUITE_P(Sizes, LabelContrast,
                         ::testing::Values(Size{1280, 720}, Size{720, 1280}, Size{768, 1024}, Size{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
