/*
 * Tests the panel where the camera scale is typed in, from reading the text to the panel's life
 * across scenes. A small builder wires an input field and a read-out to the setting under one root
 * object, and the tests then drive it by entering text and loading scenes. The setting is reached
 * through a static instance, so a second panel must give way to the first.
 */
#include <gtest/gtest.h>

#include "arscenes/colouring_camera_setting.h"
#include "platform/core/engine.h"

namespace pl {
namespace {

TEST(ColouringCameraSetting, ParsesTheWholeTextAsAFiniteNumberOnly) {
    struct Case {
        const char* text;
        std::optional<float> value;
    } cases[] = {{"0.5", 0.5f}, {"-3", -3.0f}, {"1e-2", 0.01f}, {".25", 0.25f}, {"", {}},
                 {"0.5x", {}},  {" 0.5", {}},  {"0.5 ", {}},    {"0,5", {}},    {"nan", {}},
                 {"inf", {}},   {"1e999", {}}, {"-", {}},       {"0x1p3", {}}};
    // A plain strtof would let several of the refused texts through: it skips the leading space,
    // accepts nan, inf and the hexadecimal 0x1p3, and stops quietly at the x of "0.5x".
    for (auto& c : cases) EXPECT_EQ(ColouringCameraSetting::parseScale(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ColouringCameraSetting::scaleText(0.21f), "0.21");
}

struct Panel {
    ColouringCameraSetting* setting;
    TextInput* input;
    UIText* readout;
};

Panel makePanel(Engine& engine) {
    Engine::BuildScope scope(engine);
    auto* root = engine.createObject("ColoringCameraSetting");
    auto* input = engine.createObject("InputField", root)->add<TextInput>();
    auto* readout = engine.createObject("TextCameraSize", root)->add<UIText>();
    auto* s = root->add<ColouringCameraSetting>();
    s->inputFieldFloatChange = input;
    s->cameraSizeText = readout;
    return {s, input, readout};
}

TEST(ColouringCameraSetting, OnePanelSurvivesScenesAndTypedNumbersChangeTheScale) {
    Engine engine;
    engine.registerScene("Other", [](Engine&) {});
    auto first = makePanel(engine);
    engine.runFrames(1);
    EXPECT_EQ(first.input->text(), "0.21");
    EXPECT_EQ(first.readout->text, "0.21");

    first.input->setText("0.35");
    EXPECT_EQ(first.setting->cameraScale, 0.35f);
    // Text that does not parse leaves the last good scale in force, as does the overflowing 1e999
    // below.
    first.input->type("x");
    EXPECT_EQ(first.setting->cameraScale, 0.35f);
    first.input->setText("1e999");
    EXPECT_EQ(first.setting->cameraScale, 0.35f);
    EXPECT_EQ(first.readout->text, "0.35");

    auto second = makePanel(engine);
    engine.loadScene("Other");
    engine.runFrames(2);
    EXPECT_EQ(ColouringCameraSetting::instance, first.setting);
    EXPECT_EQ(engine.findComponent<ColouringCameraSetting>(), first.setting);
    // Counted by hand, because findComponent returns a single panel even if two are alive.
    // Destroyed objects can still be in the list and are skipped.
    int panels = 0;
    for (auto& o : engine.objects())
        if (!o->destroyed() && o->get<ColouringCameraSetting>()) ++panels;
    EXPECT_EQ(panels, 1);
    (void)second;
}

TEST(ColouringCameraSetting, ShownOnlyInItsOwnScenesAfterItOutlivesThem) {
    Engine engine;
    engine.registerScene("Coloring", [](Engine&) {});
    engine.registerScene("Speaking", [](Engine&) {});
    engine.loadScene("Coloring");
    engine.frame();
    auto panel = makePanel(engine);
    panel.setting->shownInScenes = {"Coloring"};
    engine.frame();
    EXPECT_TRUE(panel.input->gameObject().activeInHierarchy());
    engine.loadScene("Speaking");
    // The panel outlives the scene it was made in, so it has to hide itself once the other scene
    // is running.
    engine.frame();
    engine.frame();
    EXPECT_FALSE(panel.input->gameObject().activeInHierarchy()) << "out of sight in another scene";
    EXPECT_FALSE(panel.readout->gameObject().activeInHierarchy());
    engine.loadScene("Coloring");
    engine.runFrames(2);
    EXPECT_TRUE(panel.input->gameObject().activeInHierarchy()) << "back with its scene, same panel";
    EXPECT_EQ(ColouringCameraSetting::instance, panel.setting);
}

}  // namespace
}  // namespace pl
