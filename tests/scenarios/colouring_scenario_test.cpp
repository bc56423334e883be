#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "app/scenes/colouring_scenes.h"
#include "arscenes/ar_placement.h"
#include "content/content_pack.h"
#include "platform/core/engine.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/camera_devices.h"
#include "platform/devices/virtual_camera.h"
#include "platform/media/matrix_bridge.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/ui_text.h"
#include "support/engine_steps.h"
#include "support/paths.h"

namespace pl {
namespace {

float colourDistance(Color a, Color b) {
    return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Whether the coloured page has one flat colour round (x, y) that the printed page does not
// have there: a model can only show it by wearing the child's colours.
bool colouredOnly(const Picture& printed, const Picture& coloured, int x, int y) {
    const int W = coloured.width(), H = coloured.height();
    if (x < 4 || y < 4 || x >= W - 4 || y >= H - 4) return false;
    const Color c = coloured.getPixel(x, y);
    if (colourDistance(c, printed.getPixel(x, y)) < 0.3f) return false;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            if (colourDistance(coloured.getPixel(x + dx, y + dy), c) >= 0.02f) return false;
    return true;
}

struct ColouringRun {
    Engine engine;
    FrameRenderer renderer{(engine.screen.resize(1280, 720), engine)};
    CameraDevices devices;
    std::shared_ptr<VirtualCamera> camera = std::make_shared<VirtualCamera>();
    AssetLoader loader{demoPackDir()};
    ColouringSceneRig rig;

    ColouringRun() {
        addVirtualCamera(devices, camera);
        engine.provide<CameraDevices>(&devices);
        EXPECT_TRUE(createUnitLevel(engine, loader, 1, 1));
    }
    void start() { rig = buildColouringScene(engine, &loader); }

    // Of the model's vertices that face the camera where the coloured page differs from the
    // printed one, how many lie on the screen, and how many of those show the coloured page's
    // colour. Front and back of the figure share texture coordinates; the one nearer the camera
    // is the one seen.
    std::pair<int, int> modelShowsColours(const Picture& printed, const Picture& coloured, float tolerance) {
        const auto* model = rig.colouring->spawnedARObject->get<MeshRenderer>();
        EXPECT_TRUE(model && model->mesh);
        if (!model || !model->mesh) return {0, 0};
        const Mesh& mesh = *model->mesh;
        const Mat4 toWorld = rig.colouring->spawnedARObject->transform.localToWorldMatrix();
        // Where each vertex lands on the screen (z its depth), and the light on it.
        std::map<std::pair<float, float>, std::vector<std::pair<Vec3, float>>> byUv;
        for (size_t i = 0; i < mesh.positions.size(); ++i)
            byUv[{mesh.uvs[i].x, mesh.uvs[i].y}].push_back(
                {rig.arCamera->worldToScreenPoint(toWorld.multiplyPoint(mesh.positions[i]), renderer.width(),
                                                  renderer.height()),
                 mesh.shades.empty() ? 1.0f : mesh.shades[i]});
        int matching = 0, onScreen = 0, candidates = 0;
        for (const auto& [uv, seen] : byUv) {
            if (seen.size() < 2) continue;  // the rim, seen edge on
            const int px = int(uv.first * coloured.width()), py = int(uv.second * coloured.height());
            if (!colouredOnly(printed, coloured, px, py)) continue;
            ++candidates;
            const auto [s, light] = *std::min_element(
                seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first.z < b.first.z; });
            if (s.z <= 0 || s.x < 0 || s.y < 0 || s.x >= renderer.width() || s.y >= renderer.height()) continue;
            ++onScreen;
            const Color page = coloured.getPixel(px, py);
            const Color lit{page.r * light, page.g * light, page.b * light, 1};
            if (colourDistance(renderer.pixel(int(s.x), int(s.y)), lit) < tolerance) ++matching;
        }
        EXPECT_GT(candidates, 20);
        EXPECT_EQ(onScreen, candidates);
        return {matching, onScreen};
    }
};

TEST(ColouringScenario, VirtualCameraShowsUnitOnesColouredPageAndTheModelWearsItsColours) {
    ASSERT_FALSE(demoPackDir().empty()) << "the demo pack is built with the program";
    ColouringRun run;
    auto printed = run.loader.loadPicture("Colouring/S1U01/page");
    auto coloured = run.loader.loadPicture("Colouring/S1U01/page_coloured");
    ASSERT_TRUE(printed && coloured);
    run.camera->show(*coloured, 0.5, 20, CardPose{.distance = 1.3f, .tiltX = 12});
    run.start();
    Colouring* c = run.rig.colouring;
    // Until the page is in view, the screen asks for it with its picture.
    run.engine.runFrames(5);
    GameObject* guide = run.engine.find("CameraGuide");
    ASSERT_TRUE(guide && guide->activeInHierarchy());
    EXPECT_EQ(guide->findChild("GuideLine")->get<UIText>()->text, "Hold up your colouring page");
    EXPECT_TRUE(guide->findChild("GuidePicture")->activeInHierarchy());
    ASSERT_TRUE(run.engine.runUntil([&] { return c->textureCaptured; }, 600));
    ASSERT_TRUE(c->spawnedARObject);
    run.engine.runFrames(2);
    ASSERT_TRUE(c->spawnedARObject->activeInHierarchy());
    EXPECT_FALSE(guide->activeInHierarchy()) << "nothing over the page once it is found";
    auto [matching, onScreen] = run.modelShowsColours(*printed, *coloured, 0.15f);
    EXPECT_GE(matching, onScreen * 8 / 10)
        << matching << " of " << onScreen << " model points (of the page's coloured parts) show the page's colour";
}

// The child scans the page blank, colours it, and presses "Scan my colours": the figure changes
// from the blank page's colours to the child's, without the page ever leaving the camera.
TEST(ColouringScenario, ScanMyColoursPutsThePageAsColouredNowOnTheFigure) {
    ColouringRun run;
    auto printed = run.loader.loadPicture("Colouring/S1U01/page");
    auto coloured = run.loader.loadPicture("Colouring/S1U01/page_coloured");
    ASSERT_TRUE(printed && coloured);
    const CardPose pose{.distance = 1.3f, .tiltX = -12};
    run.camera->show(*printed, 0.5, 4, pose);
    run.camera->show(*coloured, 4, 1e9, pose);
    run.start();
    Colouring* c = run.rig.colouring;
    ASSERT_TRUE(run.rig.scanButton);
    ASSERT_TRUE(run.engine.runUntil([&] { return c->textureCaptured; }, 200));
    const PictureRef blank = c->finalTexture;
    pltest::runUntilTime(run.engine, 5);
    EXPECT_EQ(c->captures(), 1);
    auto [before, seen] = run.modelShowsColours(*printed, *coloured, 0.15f);
    EXPECT_LT(before, seen / 5) << "the figure still wears the blank page";

    run.rig.scanButton->onClick.invoke();
    EXPECT_TRUE(c->scanPending());
    ASSERT_TRUE(run.engine.runUntil([&] { return c->captures() == 2; }, 60));
    run.engine.runFrames(2);
    const auto* figure = c->spawnedARObject->get<MeshRenderer>();
    EXPECT_NE(figure->material.mainTexture, blank);
    EXPECT_EQ(figure->material.mainTexture, c->finalTexture);
    auto [after, onScreen] = run.modelShowsColours(*printed, *coloured, 0.15f);
    EXPECT_GE(after, onScreen * 8 / 10) << after << " of " << onScreen << " figure points show the child's colours";
}

// The tuning panel and the capture's read-outs are the grown-up's, shown only with `--debug`.
TEST(ColouringScenario, TheTuningPanelAndReadOutsShowOnlyWhenAskedFor) {
    for (bool tuning : {false, true}) {
        SCOPED_TRACE(tuning ? "with --debug" : "without");
        ColouringRun run;
        run.rig = buildColouringScene(run.engine, &run.loader, tuning);
        run.engine.runFrames(2);
        for (const char* name : {"ColoringCameraSetting", "ReadoutTab", "TextColorDif", "RawDebugFindPattern"}) {
            const GameObject* o = run.engine.find(name);
            EXPECT_EQ(o && o->activeInHierarchy(), tuning) << name;
        }
        EXPECT_EQ(run.rig.colouring->matchCountText != nullptr, tuning);
        EXPECT_TRUE(run.engine.find("ScanMyColoursButton")->activeInHierarchy());
    }
}

// Where the figure meets the page on the screen against where the camera filmed that spot of the
// page: the figure is seated when they agree, at every tilt.
TEST(ColouringScenario, TheFiguresFootStaysOnThePageAtEveryTilt) {
    for (float tilt : {0.0f, 20.0f, 40.0f, -20.0f, -40.0f}) {
        SCOPED_TRACE("tilt " + std::to_string(tilt));
        ColouringRun run;
        auto coloured = run.loader.loadPicture("Colouring/S1U01/page_coloured");
        ASSERT_TRUE(coloured);
        const CardPose pose{.distance = 1.4f, .tiltX = tilt};
        run.camera->show(*coloured, 0.5, 1e9, pose);
        run.start();
        Colouring* c = run.rig.colouring;
        ASSERT_TRUE(run.engine.runUntil([&] { return c->textureCaptured; }, 600));
        // A second on: a tilted page has shown the camera's lens by then.
        run.engine.runFrames(60);
        const Mesh& mesh = *c->spawnedARObject->get<MeshRenderer>()->mesh;
        const Mat4 toWorld = c->spawnedARObject->transform.localToWorldMatrix();
        const Mat4 toHolder = run.rig.holder->transform.localToWorldMatrix().inverse();
        const cv::Size frame(c->frameSource->width(), c->frameSource->height());
        std::array<cv::Point2f, 4> corners;
        ASSERT_TRUE(
            run.camera->projectCorners(pose, float(coloured->height()) / float(coloured->width()), frame, corners));
        const cv::Matx33d pageToFrame =
            cv::getPerspectiveTransform(std::vector<cv::Point2f>{{0, 0}, {1, 0}, {1, 1}, {0, 1}},
                                        std::vector<cv::Point2f>(corners.begin(), corners.end()));
        const Transform& quad = c->transform();
        int feet = 0;
        float worst = 0;
        for (const Vec3& p : mesh.positions) {
            if (p.y > 1e-5f) continue;
            ++feet;
            const Vec3 world = toWorld.multiplyPoint(p);
            const Vec3 onPage = toHolder.multiplyPoint(world);
            EXPECT_NEAR(onPage.z, 0, 1e-4) << "the foot lies in the page's plane";
            // The holder's plane is the pattern's: its corners are the page's.
            const auto& square = c->pattern.points3d;
            const cv::Vec3d f = pageToFrame * cv::Vec3d((onPage.x - square[0].x) / (square[1].x - square[0].x),
                                                        (onPage.y - square[0].y) / (square[3].y - square[0].y), 1);
            const Vec3 local{float(f[0] / f[2]) / frame.width - 0.5f, 0.5f - float(f[1] / f[2]) / frame.height, 0};
            const Vec3 filmed = run.rig.mainCamera->worldToScreenPoint(quad.localToWorldMatrix().multiplyPoint(local),
                                                                       run.renderer.width(), run.renderer.height());
            const Vec3 drawn = run.rig.arCamera->worldToScreenPoint(world, run.renderer.width(), run.renderer.height());
            worst = std::max(worst, std::hypot(drawn.x - filmed.x, drawn.y - filmed.y));
        }
        EXPECT_GT(feet, 5);
        EXPECT_LT(worst, 2.0f) << "pixels between the figure's foot and the page under it";
    }
}

// The printed page coloured in with felt pens: strokes of colour over the line art, which stays
// dark where the pens went over it.
cv::Mat handColoured(const cv::Mat& printedRgba) {
    cv::Mat pens(printedRgba.size(), CV_8UC4, cv::Scalar(255, 255, 255, 255));
    const cv::Scalar inks[] = {{235, 60, 50, 255}, {60, 170, 70, 255}, {70, 110, 230, 255}, {250, 200, 40, 255}};
    const int W = pens.cols, H = pens.rows;
    cv::RNG rng(11);
    for (int patch = 0; patch < 8; ++patch) {
        const cv::Rect area(W / 8 + (patch % 4) * W * 3 / 16, H / 6 + (patch / 4) * H * 3 / 8, W / 7, H / 4);
        const cv::Scalar ink = inks[patch % 4];
        // Back-and-forth scribbles that cover the patch, slightly uneven as a child's hand.
        for (int y = area.y; y < area.y + area.height; y += 5) {
            const int wobble = rng.uniform(-3, 4);
            cv::line(pens, {area.x + wobble, y}, {area.x + area.width - wobble, y + rng.uniform(-2, 3)}, ink, 8,
                     cv::LINE_AA);
        }
    }
    cv::Mat out;
    cv::multiply(printedRgba, pens, out, 1.0 / 255);
    return out;
}

// A phone photo of the sheet lying on a desk: perspective, a light falling off to one side,
// sensor noise, saved as JPEG.
std::string photographSheet(const cv::Mat& pageRgba, const std::string& file) {
    cv::Mat sheet;
    const int margin = pageRgba.cols / 16;
    cv::copyMakeBorder(pageRgba, sheet, margin, margin, margin, margin, cv::BORDER_CONSTANT,
                       cv::Scalar(250, 250, 246, 255));
    VirtualCamera phone;
    phone.backgroundColor = {120, 96, 70, 255};
    phone.noiseSigma = 2;
    phone.show(sheet, 0, 1, CardPose{.x = 0.02f, .distance = 0.95f, .tiltX = 14, .tiltY = -6, .roll = 3});
    cv::Mat photo;
    phone.render(0.5, {1600, 1200}, photo);
    cv::Mat light(photo.size(), CV_32FC1);
    for (int x = 0; x < photo.cols; ++x) light.col(x).setTo(1.0 - 0.08 * x / photo.cols);
    cv::Mat lit;
    photo.convertTo(lit, CV_32FC4);
    std::vector<cv::Mat> ch;
    cv::split(lit, ch);
    for (int i = 0; i < 3; ++i) ch[i] = ch[i].mul(light);
    cv::merge(ch, lit);
    lit.convertTo(photo, CV_8UC4);
    cv::Mat bgr;
    cv::cvtColor(photo, bgr, cv::COLOR_RGBA2BGR);
    EXPECT_TRUE(cv::imwrite(file, bgr, {cv::IMWRITE_JPEG_QUALITY, 92}));
    return file;
}

TEST(ColouringScenario, AHandColouredPhotoGivenAsAFileColoursTheModel) {
    ColouringRun run;
    auto printed = run.loader.loadPicture("Colouring/S1U01/page");
    ASSERT_TRUE(printed);
    cv::Mat printedMat;
    pictureToMat(*printed, printedMat);
    if (printedMat.channels() == 3) cv::cvtColor(printedMat, printedMat, cv::COLOR_RGB2RGBA);
    const cv::Mat coloured = handColoured(printedMat);
    const std::string file = photographSheet(coloured, pltest::tempDir("coloring_photo") + "/coloured_page.jpg");
    EXPECT_FALSE(run.camera->showFile(file + ".missing", 0.5, 20, {}));
    // Held close, the photo fills most of the picture.
    ASSERT_TRUE(run.camera->showFile(file, 0.5, 20, CardPose{.distance = 0.62f}));

    run.start();
    Colouring* c = run.rig.colouring;
    ASSERT_TRUE(run.engine.runUntil([&] { return c->textureCaptured; }, 600))
        << "match demand " << c->matchMinimum << ", tolerance " << c->colourDifference;
    run.engine.runFrames(2);
    ASSERT_TRUE(c->spawnedARObject->activeInHierarchy());
    Picture colouredPage;
    matToPicture(coloured, colouredPage);
    // Twice filmed and lit from one side: the colours come through a little darker.
    auto [matching, onScreen] = run.modelShowsColours(*printed, colouredPage, 0.2f);
    EXPECT_GE(matching, onScreen * 8 / 10) << matching << " of " << onScreen << " model points show the pens' colours";
}

// The colouring scene on the realistic virtual camera (the look `play --camera virtual` gives),
// the page's true pose worked out from where the camera put its corners.
struct WebcamColouring {
    Engine engine;
    CameraDevices devices;
    std::shared_ptr<VirtualCamera> camera = std::make_shared<VirtualCamera>();
    AssetLoader loader{demoPackDir()};
    ColouringSceneRig rig;
    cv::Mat page;
    std::uint64_t look = 0;

    explicit WebcamColouring(int unit) {
        engine.screen.resize(1280, 720);
        camera->usePreset("webcam");
        camera->tablePerShot = false;
        addVirtualCamera(devices, camera);
        engine.provide<CameraDevices>(&devices);
        EXPECT_TRUE(createUnitLevel(engine, loader, 1, unit));
        auto picture = loader.loadPicture("Colouring/S1U0" + std::to_string(unit) + "/page_coloured");
        EXPECT_TRUE(picture);
        if (!picture) return;
        pictureToMat(*picture, page);
        if (page.channels() == 3) cv::cvtColor(page, page, cv::COLOR_RGB2RGBA);
    }
    void start() { rig = buildColouringScene(engine, &loader); }
    Colouring& colouring() { return *rig.colouring; }

    // The page moved from a to b between the times; every leg keeps the first one's print and light.
    void hold(double from, double to, const CardPose& a, const CardPose& b) {
        camera->move(page, from, to, a, b);
        if (look == 0)
            look = camera->shots.back().lookSeed;
        else
            camera->shots.back().lookSeed = look;
    }
    // Where the holder belongs at time t: the pose of the page's true corners in the frame.
    Vec3 truePosition(double t) {
        const Colouring& c = colouring();
        for (const VirtualShot& shot : camera->shots) {
            if (t < shot.from || t >= shot.to) continue;
            std::array<cv::Point2f, 4> corners;
            camera->projectCorners(VirtualCamera::poseAt(shot, t), float(page.rows) / float(page.cols),
                                   {c.frameSource->width(), c.frameSource->height()}, corners);
            PatternTrackingInfo info;
            info.points2d.assign(corners.begin(), corners.end());
            info.computePose(c.pattern, c.cameraModel.camMatrix, c.cameraModel.distCoeffs);
            return objectPlacementMatrix(c.arCamera->transform().localToWorldMatrix(), c.cameraModel, info.pose3d)
                .translation();
        }
        ADD_FAILURE() << "no page in view at " << t;
        return {};
    }
    Vec3 holder() const { return rig.holder->transform.localPosition; }
    // The pose of the latest frame that found the page, whether the holder took it or not.
    Vec3 latestPose() const { return toMat4(rig.colouring->cameraModel.ARM).translation(); }
};

constexpr double kForever = 1e300;

TEST(ColouringScenario, OnTheWebcamTheModelFollowsAPageMovedAtAChildsPace) {
    WebcamColouring run(4);
    ASSERT_FALSE(run.page.empty());
    const CardPose held{.distance = 1.3f};
    // A page is about 25 cm wide: 0.4 widths a second is 10 cm/s.
    struct Leg {
        double seconds;
        CardPose to;
    } legs[] = {
        {2.0, {.x = 0.35f, .y = -0.15f, .distance = 1.7f, .tiltX = -20, .tiltY = 10}},  // slowly away, tipped back
        {0.8, {.x = -0.35f, .y = 0.1f, .distance = 1.5f}},                              // across at 30 cm/s
        {1.5, {.distance = 1.1f, .roll = 10}},                                          // nearer, turned a little
    };
    double t = 6;
    run.hold(0.5, t, held, held);
    CardPose from = held;
    for (const Leg& leg : legs) {
        run.hold(t, t + leg.seconds, from, leg.to);
        from = leg.to;
        t += leg.seconds;
    }
    run.hold(t, kForever, from, from);
    run.start();
    Colouring& c = run.colouring();
    ASSERT_TRUE(run.engine.runUntil([&] { return c.textureCaptured; }, 5 * 60));
    pltest::runUntilTime(run.engine, 6);
    const Vec3 start = run.holder();
    float worst = 0, travelled = 0;
    double worstAt = 0;
    while (run.engine.timeExact() < t + 1) {
        run.engine.frame();
        const Vec3 truth = run.truePosition(run.engine.timeExact());
        travelled = std::max(travelled, (truth - start).length());
        if (const float off = (run.holder() - truth).length(); off > worst) {
            worst = off;
            worstAt = run.engine.timeExact();
        }
    }
    // The pose of a captured page carries the capture's own error, about a tenth here.
    EXPECT_LT(worst, 0.3f) << "at " << worstAt << " s";
    EXPECT_LT((run.holder() - run.truePosition(run.engine.timeExact())).length(), 0.2f);
    EXPECT_GT(travelled, 0.6f) << "the page moved far enough for a model left behind to show";
}

TEST(ColouringScenario, OnTheWebcamAOneFrameJumpOfThePageLeavesTheModelWhereItIs) {
    WebcamColouring run(4);
    ASSERT_FALSE(run.page.empty());
    const CardPose held{.x = 0.25f, .distance = 1.3f};
    run.hold(0.5, kForever, held, held);
    run.start();
    Colouring& c = run.colouring();
    ASSERT_TRUE(run.engine.runUntil([&] { return c.textureCaptured; }, 5 * 60));
    pltest::runUntilTime(run.engine, 6);
    ASSERT_TRUE(run.engine.runUntil([&] { return c.frameSource->didUpdateThisFrame(); }, 4));
    // Ten camera frames on, one frame shows the page elsewhere: a jerk of the hand, a wrong match.
    const double jump = run.engine.timeExact() + 10.0 / 30, half = 1.0 / 120;
    run.camera->shots.back().to = jump - half;
    const CardPose elsewhere{.x = -0.3f, .y = 0.2f, .distance = 1.05f, .tiltY = 10};
    run.hold(jump - half, jump + half, elsewhere, elsewhere);
    run.hold(jump + half, kForever, held, held);
    Vec3 before{};
    bool jumped = false;
    int framesAfter = 0;
    while (framesAfter < 20 && run.engine.timeExact() < jump + 2) {
        if (!jumped) before = run.holder();
        run.engine.frame();
        if (!c.frameSource->didUpdateThisFrame()) continue;
        if (std::fabs(run.engine.timeExact() - jump) < 1e-6) {
            jumped = true;
            ASSERT_GT((run.latestPose() - before).length(), 0.55f) << "the jump was found";
            EXPECT_LT((run.holder() - before).length(), 1e-6f) << "the model stays put on the jump's frame";
        } else if (jumped) {
            ++framesAfter;
            EXPECT_LT((run.holder() - before).length(), 0.15f) << "frame " << framesAfter << " after the jump";
        }
    }
    EXPECT_TRUE(jumped);
}

}  // namespace
}  // namespace pl
