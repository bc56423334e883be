// camera_film PACK OUT.mjpeg [SECONDS]: the realistic virtual camera (a cheap webcam over a
// home-printed card on a table) filming step 1's unit 1 card, then unit 1's first reading page,
// SECONDS each (default 6), at 640 x 480 and 30 frames a second, as concatenated JPEG pictures.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "content/asset_paths.h"
#include "platform/devices/asset_loader.h"
#include "platform/devices/virtual_camera.h"

namespace {

std::string firstPicture(const pl::AssetLoader& loader, const std::string& record, const char* field) {
    const auto json = loader.loadJson(record);
    if (!json || !json->contains(field)) return {};
    const auto& v = (*json)[field];
    const auto& first = v.is_array() ? (v.empty() ? nlohmann::json() : v[0]) : v;
    if (!first.is_string()) return {};
    return loader.findFile(first.get<std::string>(), pl::AssetLoader::pictureEndings(), true).value_or("");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: camera_film PACK OUT.mjpeg [SECONDS]\n");
        return 2;
    }
    const double seconds = argc == 4 ? std::atof(argv[3]) : 6.0;
    if (!(seconds > 0.5 && seconds < 120)) {
        std::fprintf(stderr, "camera_film: SECONDS must be between 0.5 and 120\n");
        return 2;
    }
    pl::AssetLoader loader(argv[1]);
    const std::string card = firstPicture(loader, pl::stepLevelAsset(1), "cardImages");
    const std::string page = firstPicture(loader, pl::unitLevelAsset(1, 1), "tex2DReadingPatterns");
    if (card.empty() || page.empty()) {
        std::fprintf(stderr, "camera_film: %s has no unit 1 card or reading page\n", argv[1]);
        return 1;
    }
    pl::VirtualCamera camera;
    camera.usePreset("webcam");
    camera.tablePerShot = false;
    // Held a little tilted, at the distance the card tray holds a picture.
    const pl::CardPose pose{.x = 0.02f, .y = -0.01f, .distance = 1.5f, .tiltX = 12, .tiltY = -6};
    if (!camera.showFile(card, 0, seconds, pose) || !camera.showFile(page, seconds, 2 * seconds, pose)) {
        std::fprintf(stderr, "camera_film: a picture is not readable\n");
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "camera_film: cannot write %s\n", argv[2]);
        return 1;
    }
    constexpr int kFps = 30;
    const int frames = static_cast<int>(2 * seconds * kFps);
    cv::Mat rgba, bgr;
    std::vector<uchar> jpeg;
    for (int i = 0; i < frames; ++i) {
        // Half a frame in, so a frame never falls on the switch between the two pictures.
        camera.render((i + 0.5) / kFps, {640, 480}, rgba);
        cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
        cv::imencode(".jpg", bgr, jpeg, {cv::IMWRITE_JPEG_QUALITY, 90});
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    return out ? 0 : 1;
}
