/*
 * Checks live cameras read as bottom-up pictures, a folder of images played as a camera, and
 * pictures saved as PNG files into an album. The camera test registers devices in a registry,
 * which a LiveCamera reaches through the engine, while the file device is polled directly with
 * hand-made times. The gallery tests look at the callback, the written pixels and the error count,
 * since a refused save must leave nothing outside the pictures folder.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/devices/file_frame_device.h"
#include "platform/devices/gallery_saver.h"
#include "platform/devices/live_camera.h"
#include "platform/devices/virtual_camera.h"
#include "support/paths.h"

namespace {

using namespace pl;

TEST(LiveCamera, OpensByNameOrTheDefaultAndShowsUprightPictures) {
    Engine engine;
    CameraDevices devices;
    auto back = std::make_shared<VirtualCamera>();
    back->name = "back";
    back->backgroundColor = cv::Scalar(200, 0, 0, 255);
    auto front = std::make_shared<VirtualCamera>();
    front->name = "selfie";
    front->frontFacing = true;
    front->background = cv::Mat(480, 640, CV_8UC4, cv::Scalar(0, 0, 255, 255));
    // A ten-row stripe along the top makes a picture stored the wrong way up visible in a single
    // pixel.
    front->background(cv::Rect(0, 0, 640, 10)).setTo(cv::Scalar(0, 255, 0, 255));
    addVirtualCamera(devices, back);
    addVirtualCamera(devices, front);
    // Each LiveCamera below is given a name and no registry, so the service has to be in place
    // before devices() or play() is called.
    engine.provide<CameraDevices>(&devices);

    auto list = LiveCamera::devices();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[1].isFrontFacing);

    LiveCamera def("");
    def.play();
    EXPECT_EQ(def.deviceName(), "back");
    LiveCamera selfie("selfie");
    selfie.play();
    engine.runFrames(1);
    ASSERT_TRUE(selfie.didUpdateThisFrame());
    ASSERT_EQ(selfie.width(), 640);
    // Pictures are stored bottom row first: the image's top stripe is the picture's last rows.
    EXPECT_EQ(selfie.picture()->getPixel(5, 479).g, 1.0f);
    EXPECT_EQ(selfie.picture()->getPixel(5, 0).b, 1.0f);
    EXPECT_NEAR(def.picture()->getPixel(0, 0).r, 200.0f / 255, 1e-6);

    selfie.stop();
    EXPECT_FALSE(selfie.isPlaying());
    engine.runFrames(2);
    EXPECT_FALSE(selfie.didUpdateThisFrame());

    LogCapture log;
    LiveCamera missing("usb cam");
    missing.play();
    EXPECT_FALSE(missing.isPlaying());
    EXPECT_TRUE(log.contains("camera device not found: usb cam"));
}

TEST(FileFrameDevice, AnImageSequenceComesFrameByFrameAndThenHolds) {
    const std::string dir = pltest::tempDir("file_camera");
    // Red values 50, 100 and 150 identify the images after the division by 50. imwrite takes BGR,
    // so red is the third value here, yet the device delivers it first, in channel 0.
    for (int i = 0; i < 3; ++i)
        cv::imwrite(dir + "/f" + std::to_string(i) + ".png", cv::Mat(4, 6, CV_8UC3, cv::Scalar(0, 0, 50 * (i + 1))));
    CameraDevices devices;
    addFileCamera(devices, "files", dir, false);
    auto dev = devices.create("files");
    ASSERT_TRUE(dev->open(FrameRequest{640, 480, 30}));
    cv::Mat m;
    std::string seen;
    // Ten polls at 60 a second leave room for more than three images, so a sequence that looped
    // would add a fourth digit.
    for (int frame = 0; frame < 10; ++frame)
        if (dev->poll(frame / 60.0, m) == FramePoll::NewFrame) seen += std::to_string(m.at<cv::Vec4b>(0, 0)[0] / 50);
    EXPECT_EQ(seen, "123");
    EXPECT_EQ(m.type(), CV_8UC4);
}

TEST(GallerySaver, SavesPngsIntoTheAlbumAndRefusesNamesThatLeaveIt) {
    const std::string dir = pltest::tempDir("gallery");
    GallerySaver saver(dir);
    Picture pic(4, 2);
    pic.fill(Color{1, 0, 0, 1});
    // y counts from the bottom, so in a picture two rows high y = 1 is the top row and becomes row
    // 0 of the PNG.
    pic.setPixel(0, 1, Color{0, 0, 1, 1});  // top-left, as the picture is shown
    std::string written;
    const GalleryPermission p =
        saver.saveImageToGallery(pic, "ZizedaduvUR", "2024-03-05_9:07:05", [&](bool ok, const std::string& f) {
            EXPECT_TRUE(ok);
            written = f;
        });
    EXPECT_EQ(p, GalleryPermission::Granted);
    EXPECT_STREQ(galleryPermissionName(p), "Granted");
    // The callback has run before saveImageToGallery() returns, otherwise written would still be
    // empty here.
    EXPECT_EQ(written, dir + "/ZizedaduvUR/2024-03-05_9:07:05.png");
    cv::Mat back = cv::imread(written, cv::IMREAD_COLOR);
    ASSERT_EQ(back.cols, 4);
    EXPECT_EQ(back.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 0, 0)) << "BGR: blue at the top-left";
    EXPECT_EQ(back.at<cv::Vec3b>(1, 3), cv::Vec3b(0, 0, 255));

    LogCapture log;
    for (const char* bad : {"../escape", "a/b", "a\\b", "..", ""}) {
        bool called = false;
        saver.saveImageToGallery(pic, "ZizedaduvUR", bad, [&](bool ok, const std::string&) {
            called = true;
            EXPECT_FALSE(ok) << bad;
        });
        EXPECT_TRUE(called) << bad;
    }
    bool refused = false;
    saver.saveImageToGallery(pic, "../outside", "photo", [&](bool ok, const std::string&) { refused = !ok; });
    EXPECT_TRUE(refused);
    // Five bad names and one bad album log one error apiece.
    EXPECT_EQ(log.errorCount(), 6);
    // From inside the album folder, "../escape" would resolve to this path.
    EXPECT_FALSE(std::filesystem::exists(dir + "/escape.png"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/../outside"));
}

// Two photos under one name (two saves in the same second) are two files; an album that links
// out of the pictures folder is refused.
TEST(GallerySaver, NeverReplacesAPhotoAndRefusesAnAlbumThatLinksOut) {
    const std::string dir = pltest::tempDir("gallery_noreplace");
    GallerySaver saver(dir);
    std::vector<std::string> files;
    // Three different reds show whether a later save touched an earlier file: the first must read
    // back as full red.
    for (float red : {1.0f, 0.5f, 0.0f}) {
        Picture pic(4, 2);
        pic.fill(Color{red, 0, 0, 1});
        saver.saveImageToGallery(pic, "Album", "2024-03-05_9:07:05", [&](bool ok, const std::string& f) {
            EXPECT_TRUE(ok);
            files.push_back(f);
        });
    }
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], dir + "/Album/2024-03-05_9:07:05.png");
    EXPECT_EQ(files[1], dir + "/Album/2024-03-05_9:07:05_2.png");
    EXPECT_EQ(files[2], dir + "/Album/2024-03-05_9:07:05_3.png");
    EXPECT_EQ(cv::imread(files[0]).at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255)) << "the first photo is as it was saved";

    const std::string outside = pltest::tempDir("gallery_outside");
    // The album name itself has no separator or dots, so refusing it takes a check of where the
    // folder really leads.
    std::filesystem::create_directory_symlink(outside, dir + "/Linked");
    LogCapture log;
    bool refused = false;
    Picture pic(4, 2);
    saver.saveImageToGallery(pic, "Linked", "photo", [&](bool ok, const std::string&) { refused = !ok; });
    EXPECT_TRUE(refused);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(std::filesystem::is_empty(outside));
}

}  // namespace
