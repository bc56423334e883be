#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/desktop_devices.h"
#include "platform/core/log.h"
#include "platform/devices/virtual_microphone.h"
#include "support/paths.h"

namespace {

using namespace pl;

// Sets an environment variable for one scope; the test program's other tests see the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, because the pointer from getenv may not
        // survive the setenv below.
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    // Keeps a variable that was unset apart from one that was set to empty text: the first is
    // removed again, the second is put back.
    bool had_ = false;
};

TEST(DesktopDevices, TheChosenCameraComesFirstAndTheVirtualCameraIsAlwaysThere) {
    struct Case {
        std::string choice;
        size_t cameras;
        bool virtualFirst;
        bool problem = false;
    };
    // A webcam number the machine lacks is the virtual camera, with the reason to show.
    const Case cases[] = {{"virtual", 1, true},
                          {"93", 1, true, true},
                          {pltest::tempDir("desktop_camera_folder"), 2, false},
                          {"nowhere.avi", 1, true, true}};
    // SDL's dummy audio driver opens without sound hardware, so the cases run alike on a machine
    // with no sound card.
    ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    for (const Case& c : cases) {
        Engine engine;
        // Of the four choices the folder alone adds a camera beside the virtual one: the list then
        // holds 2 and the virtual camera is not the default.
        DesktopDevices dev(engine, c.choice, pltest::tempDir("desktop_gallery"));
        EXPECT_EQ(engine.service<CameraDevices>(), &dev.cameras);
        EXPECT_EQ(dev.cameras.devices().size(), c.cameras) << c.choice;
        EXPECT_EQ(dev.virtualIsDefault(), c.virtualFirst) << c.choice;
        EXPECT_EQ(!dev.cameraProblem.empty(), c.problem) << c.choice;
        ASSERT_TRUE(dev.virtualCamera);
        EXPECT_TRUE(dev.cameras.find(dev.virtualCamera->name)) << c.choice;
        EXPECT_EQ(engine.service<GallerySaver>(), &dev.gallery);
        EXPECT_EQ(engine.service<Microphone>(), dev.microphone.get());
    }
}

TEST(DesktopDevices, WithoutASoundSystemNoMicrophoneIsFoundWithOneLine) {
    ScopedEnv audio("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    Engine engine;
    {
        DesktopDevices dev(engine, "virtual", pltest::tempDir("desktop_gallery_silent"));
        EXPECT_FALSE(dev.audio.isOpen());
        EXPECT_FALSE(dev.hasSystemMicrophone());
        auto* mic = engine.service<Microphone>();
        ASSERT_TRUE(mic);
        EXPECT_EQ(log.count("no microphone found"), 1);
        // Nothing to record with, so nothing records.
        EXPECT_TRUE(mic->devices().empty());
        EXPECT_FALSE(mic->start("", false, 1, 8000));
        EXPECT_FALSE(mic->isRecording(""));
        // News of a device from the window is harmless here.
        dev.captureDeviceEvent(true, 3);
    }
    // The devices are gone from the engine with their owner.
    EXPECT_EQ(engine.service<Microphone>(), nullptr);
    EXPECT_EQ(engine.service<CameraDevices>(), nullptr);
}

}  // namespace
