// The activities shown over the live camera picture (speaking, word quiz, challenge camera) fill
// the screen with it as it stands: a round thing a landscape webcam films shows round on a
// landscape and on a portrait screen.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>

#include "platform/ui/graphics.h"
#include "scenarios/activity_rig.h"
#include "content/database_step_level.h"
#include "shell/sound_manager.h"
#include "shell/step_character.h"

using namespace pl;

namespace {

const Color kGround{0.1f, 0.2f, 0.7f, 1};

// A white disc on a blue ground, the camera frame's own size, so that the frame holds it round.
cv::Mat discFrame(int w, int h) {
    cv::Mat m(h, w, CV_8UC4, cv::Scalar(kGround.r * 255, kGround.g * 255, kGround.b * 255, 255));
    cv::circle(m, {w / 2, h / 2}, std::min(w, h) / 5, cv::Scalar(255, 255, 255, 255), cv::FILLED, cv::LINE_AA);
    return m;
}

bool isGround(const Color& c) { return std::abs(c.b - kGround.b) < 0.15f && c.r < 0.3f; }

TEST(CameraPicture, FillsTheScreenUnstretchedOverEveryCameraActivity) {
    struct Case {
        const char* scene;
        bool portrait;
    };
    for (const Case c :
         {Case{kSpeakingScene, false}, Case{kSpeakingScene, true}, Case{kWordQuizScene, false},
          Case{kWordQuizScene, true}, Case{kChallengeCameraScene, false}, Case{kChallengeCameraScene, true}}) {
        SCOPED_TRACE(std::string(c.scene) + (c.portrait ? " portrait" : " landscape"));
        pltest::ActivityRig rig("camera_aspect", 1, 1);
        if (c.portrait) rig.engine.screen.resize(360, 640);
        createSoundManager(rig.engine, *rig.loader);
        if (auto* step = DatabaseStepLevel::instance) buildStepCharacter(rig.engine, *rig.loader, *step);
        // A desktop's webcam films 640 x 480 whatever way the screen stands.
        rig.devices.back->background = discFrame(640, 480);
        rig.addCamera(false, false);
        rig.open(c.scene);
        UIRawImage* view = nullptr;
        ASSERT_TRUE(rig.engine.runUntil(
            [&] {
                GameObject* o = rig.engine.find("WebcamView");
                view = o ? o->get<UIRawImage>() : nullptr;
                // past the camera's 16 x 16 stand-in picture
                return view && view->texture && view->texture->width() > 16 && view->isActiveAndEnabled();
            },
            120));
        // The picture alone on the screen.
        for (const auto& o : rig.engine.objects())
            for (const auto& comp : o->components())
                if (auto* g = dynamic_cast<UIGraphic*>(comp.get()); g && g != view) g->setEnabled(false);
        rig.engine.frame();
        const int w = rig.engine.screen.width, h = rig.engine.screen.height;
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color p = rig.pixel(x, y);
                if (p.r > 0.8f && p.g > 0.8f && p.b > 0.8f) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
        ASSERT_GT(right, left);
        const float discW = static_cast<float>(right - left + 1), discH = static_cast<float>(bottom - top + 1);
        EXPECT_NEAR(discW / discH, 1.0f, 0.04f) << discW << " x " << discH;
        EXPECT_NEAR((left + right) * 0.5f, w * 0.5f, 2);
        EXPECT_NEAR((top + bottom) * 0.5f, h * 0.5f, 2);
        // Filled: the ground reaches every edge of the screen.
        for (const auto& [x, y] : {std::pair{1, h / 2}, std::pair{w - 2, h / 2}, std::pair{w / 2, 1},
                                   std::pair{w / 2, h - 2}, std::pair{1, 1}, std::pair{w - 2, h - 2}})
            EXPECT_TRUE(isGround(rig.pixel(x, y))) << x << ", " << y;
    }
}

}  // namespace
