/*
 * Plays a script of pictures shown to a camera and draws the frame for a given time. Shots are
 * added with a time span and a start and end pose; the device polls at its frame rate and has the
 * camera render each due frame. A clean look pastes the projected pictures on a background, while
 * a realistic one goes through table, printed cards, blur, light, noise and JPEG in that order.
 * Randomness comes from seeds and the time, so a script repeats. The const drawing methods share
 * mutable caches, so one camera must not render on two threads at once.
 */
#include "platform/devices/virtual_camera.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#ifndef __EMSCRIPTEN__
#include <jpeglib.h>
#endif

#include "platform/core/log.h"
#include "platform/devices/asset_loader.h"
#include "platform/media/matrix_bridge.h"

namespace pl {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
// At 30 fps the times 0, 33, 67 and 100 ms pick fields 0, 5, 4 and 2 of the seven, so neighbouring
// frames differ.
constexpr size_t kNoiseFields = 7;

float lerp(float a, float b, float s) { return a + (b - a) * s; }

#ifndef __EMSCRIPTEN__
// The webcam's compression through libjpeg itself, RGBA in and out: the same bytes and pixels as
// OpenCV's encoder and decoder (the same library and settings), without their two colour
// conversions and byte swap, half a frame's cost. Plain C in here: libjpeg leaves by longjmp.
struct JpegError {
    // Must stay the first member: jpegFailed gets a pointer to this and casts it to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // Kept here, not in locals, so they still hold after the jump.
    unsigned char* bytes = nullptr;
    // Goes in as the buffer's capacity and comes out of the compression as the length of the
    // compressed data.
    unsigned long size = 0;
};

// libjpeg requires its error_exit not to return, and the default one ends the process; this one
// jumps back into jpegRoundTrip instead.
[[noreturn]] void jpegFailed(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// `buffer` holds the compressed frame; libjpeg may give a larger one, which is freed here.
bool jpegRoundTrip(cv::Mat& rgba, int quality, std::vector<uchar>& buffer) {
    // Zeroed so that the failure branch can destroy both objects at whatever point the jump came
    // from: libjpeg skips one that was not created or is already destroyed.
    jpeg_compress_struct out{};
    jpeg_decompress_struct in{};
    JpegError error{};
    out.err = in.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.bytes = buffer.data();
    error.size = buffer.size();
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&out);
        jpeg_destroy_decompress(&in);
        if (error.bytes != buffer.data()) std::free(error.bytes);
        return false;
    }
    jpeg_create_compress(&out);
    jpeg_mem_dest(&out, &error.bytes, &error.size);
    out.image_width = JDIMENSION(rgba.cols);
    out.image_height = JDIMENSION(rgba.rows);
    out.input_components = 4;
    out.in_color_space = JCS_EXT_RGBA;
    // Needs the colour space and component count set above, and resets the quality, so
    // jpeg_set_quality has to follow it.
    jpeg_set_defaults(&out);
    jpeg_set_quality(&out, quality, TRUE);
    jpeg_start_compress(&out, TRUE);
    while (out.next_scanline < out.image_height) {
        JSAMPROW row = rgba.ptr<uchar>(int(out.next_scanline));
        jpeg_write_scanlines(&out, &row, 1);
    }
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);

    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, error.bytes, error.size);
    jpeg_read_header(&in, TRUE);
    // Reading the header picks a default output colour space, so this choice has to come after it
    // and before decompression starts.
    in.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&in);
    while (in.output_scanline < in.output_height) {
        // The decoded rows overwrite the source picture, which is possible because compression has
        // finished by now. A failure while decoding can therefore leave the top rows replaced.
        JSAMPROW row = rgba.ptr<uchar>(int(in.output_scanline));
        jpeg_read_scanlines(&in, &row, 1);
    }
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    if (error.bytes != buffer.data()) std::free(error.bytes);
    return true;
}
#endif

// Adapts a shared VirtualCamera to the polled device interface. It holds its own frame clock and
// size, while the picture comes from the camera at the moment of the poll, so changes to the
// script show in the next frame.
class VirtualCameraDevice : public FrameDevice {
public:
    explicit VirtualCameraDevice(std::shared_ptr<VirtualCamera> cam) : cam_(std::move(cam)) {}

    bool open(const FrameRequest& request) override {
        if (!cam_->connected || request.width <= 0 || request.height <= 0) return false;
        size_ = cv::Size(request.width, request.height);
        // The camera's own rate wins over the requested one, and 30 stands in when neither is
        // positive.
        fps_ = cam_->fps > 0 ? cam_->fps : request.fps;
        if (fps_ <= 0) fps_ = 30;
        // Makes the next delivering poll restart the clock, so reopening begins again with frame
        // 0.
        lastIndex_ = -1;
        open_ = true;
        return true;
    }

    FramePoll poll(double now, cv::Mat& out) override {
        if (!cam_->connected) return FramePoll::Lost;
        if (!open_ || !cam_->delivering) return FramePoll::None;
        // Frame k is due k / fps after the first poll; the tolerance keeps 30 fps on a 60 fps
        // clock exact.
        if (lastIndex_ < 0) startTime_ = now;
        // At 30 fps, a poll 1/60 s after the start gives 0.5, still frame 0, and returns None; at
        // 2/60 s it gives frame 1. A poll after half a second jumps to frame 15: missed frames are
        // dropped, not delivered late.
        const auto index = static_cast<long long>(std::floor((now - startTime_) * fps_ + 1e-6));
        if (index <= lastIndex_) return FramePoll::None;
        lastIndex_ = index;
        cam_->render(now, size_, out);
        return FramePoll::NewFrame;
    }

    void close() override { open_ = false; }

private:
    std::shared_ptr<VirtualCamera> cam_;
    cv::Size size_;
    double fps_ = 30;
    long long lastIndex_ = -1;
    double startTime_ = 0;
    bool open_ = false;
};

}  // namespace

void VirtualCamera::show(const cv::Mat& rgba, double from, double to, const CardPose& pose) {
    move(rgba, from, to, pose, pose);
}

void VirtualCamera::show(const Picture& picture, double from, double to, const CardPose& pose) {
    cv::Mat m;
    pictureToMat(picture, m);
    if (m.channels() == 3) cv::cvtColor(m, m, cv::COLOR_RGB2RGBA);
    show(m, from, to, pose);
}

// A four-channel picture is stored without copying its pixels, so the caller should not draw into
// it afterwards. Empty pictures, depths other than 8 bits and other channel counts than 1, 3 or 4
// add no shot.
void VirtualCamera::move(const cv::Mat& rgba, double from, double to, const CardPose& start, const CardPose& end) {
    if (rgba.empty() || rgba.depth() != CV_8U) return;
    if (rgba.channels() == 4) {
        addShot(VirtualShot{rgba, from, to, start, end});
        return;
    }
    // Opaque pictures (RGB or grey) are filmed as they are.
    cv::Mat converted;
    if (rgba.channels() == 3) cv::cvtColor(rgba, converted, cv::COLOR_RGB2RGBA);
    if (rgba.channels() == 1) cv::cvtColor(rgba, converted, cv::COLOR_GRAY2RGBA);
    if (!converted.empty()) addShot(VirtualShot{converted, from, to, start, end});
}

void VirtualCamera::addShot(VirtualShot shot) {
    // Zero stands for no seed given. The derived one depends on the order in which shots are
    // added, so inserting a shot early in a script changes the looks of those after it.
    if (shot.lookSeed == 0) shot.lookSeed = mixSeed(seed, ++shotsAdded_);
    shots.push_back(std::move(shot));
}

bool VirtualCamera::loadTablePhotos() {
    tablePhotos.clear();
    for (const std::string& file : tablePhotoFiles()) {
        // OpenCV reads files as BGR, while the frames here are RGBA. Unreadable files are skipped,
        // which shifts the index by which a look picks its table.
        cv::Mat bgr = readImageFile(file, cv::IMREAD_COLOR), rgba;
        if (bgr.empty()) continue;
        cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
        tablePhotos.push_back(rgba);
    }
    if (tablePhotos.empty()) {
        Log::info("virtual camera: no table photographs found (the opencv-doc package); the table stays plain");
        return false;
    }
    return true;
}

bool VirtualCamera::usePreset(const std::string& preset) {
    if (preset == "clean") {
        look = WebcamLook();
        tablePhotos.clear();
        return true;
    }
    // An unknown name leaves the look and photographs as they were. The webcam preset succeeds
    // even when no photograph is found.
    if (preset != "webcam") return false;
    look = WebcamLook::webcam();
    loadTablePhotos();
    return true;
}

bool VirtualCamera::showFile(const std::string& file, double from, double to, const CardPose& pose) {
    cv::Mat bgr = readImageFile(file, cv::IMREAD_COLOR);
    if (bgr.empty()) return false;
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    show(rgba, from, to, pose);
    return true;
}

CardPose VirtualCamera::poseAt(const VirtualShot& shot, double t) {
    const double span = shot.to - shot.from;
    // A shot from 2 to 6 s is at s = 0.75 when t = 5. An empty or practically endless span stays
    // at the start pose, where the division would be useless.
    const float s = span > 0 && span < 1e299 ? static_cast<float>(std::clamp((t - shot.from) / span, 0.0, 1.0)) : 0.0f;
    const CardPose& a = shot.start;
    const CardPose& b = shot.end;
    // Angles are blended as plain numbers: a roll from 350 to 10 degrees turns back through 180,
    // not on through 0.
    return CardPose{lerp(a.x, b.x, s),         lerp(a.y, b.y, s),         lerp(a.distance, b.distance, s),
                    lerp(a.tiltX, b.tiltX, s), lerp(a.tiltY, b.tiltY, s), lerp(a.roll, b.roll, s)};
}

// Pinhole projection with the card's width as the unit of length; `aspect` is height over width.
// Corners come out as top left, top right, bottom right, bottom left for an unturned card, the
// order in which the callers list the picture's corners.
bool VirtualCamera::projectCorners(const CardPose& pose, float aspect, cv::Size size,
                                   std::array<cv::Point2f, 4>& out) const {
    // Focal length in pixels: a frame 480 high with a 90 degree view gives 240, so a facing card
    // at distance 1 is 240 pixels wide and at distance 2 it is 120.
    const double f = size.height * 0.5 / std::tan(verticalFovDegrees * 0.5 * kDegToRad);
    const double cx = size.width * 0.5, cy = size.height * 0.5;
    const cv::Matx33d rx = [&] {
        double a = pose.tiltX * kDegToRad;
        return cv::Matx33d(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a));
    }();
    const cv::Matx33d ry = [&] {
        double a = pose.tiltY * kDegToRad;
        return cv::Matx33d(std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a));
    }();
    const cv::Matx33d rz = [&] {
        double a = pose.roll * kDegToRad;
        return cv::Matx33d(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1);
    }();
    // Read from right to left: tiltY turns the card first, then tiltX, and roll last, about the
    // viewing axis.
    const cv::Matx33d r = rz * rx * ry;
    const double hw = 0.5, hh = 0.5 * aspect;
    const cv::Vec3d local[4] = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    for (int i = 0; i < 4; ++i) {
        cv::Vec3d p = r * local[i] + cv::Vec3d(pose.x, pose.y, pose.distance);
        // A corner at or behind the lens has no image. The callers leave the shot out of that
        // frame, and `out` may be partly filled.
        if (p[2] <= 1e-6) return false;
        out[i] = cv::Point2f(static_cast<float>(f * p[0] / p[2] + cx), static_cast<float>(f * p[1] / p[2] + cy));
    }
    return true;
}

void VirtualCamera::render(double t, cv::Size size, cv::Mat& out) const {
    if (look.clean())
        renderClean(t, size, out);
    else
        renderRealistic(t, size, out);
}

void VirtualCamera::renderClean(double t, cv::Size size, cv::Mat& out) const {
    out.create(size, CV_8UC4);
    if (!background.empty()) {
        if (backgroundScaled_.size() != size) cv::resize(background, backgroundScaled_, size, 0, 0, cv::INTER_AREA);
        backgroundScaled_.copyTo(out);
    } else {
        out.setTo(backgroundColor);
    }
    for (const VirtualShot& shot : shots) {
        // The end is exclusive, so of two shots 0 to 2 and 2 to 4 just the second is drawn at t =
        // 2. Where shots overlap in time, later ones are painted over earlier ones.
        if (t < shot.from || t >= shot.to) continue;
        const float w = static_cast<float>(shot.picture.cols), h = static_cast<float>(shot.picture.rows);
        std::array<cv::Point2f, 4> corners;
        if (!projectCorners(poseAt(shot, t), h / w, size, corners)) continue;
        const cv::Point2f src[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        const cv::Mat homography = cv::getPerspectiveTransform(src, corners.data());
        // The transparent border mode leaves pixels outside the card as they are; without it, each
        // card would wipe the background. Inside, the picture's alpha is copied, not blended.
        cv::warpPerspective(shot.picture, out, homography, size, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }
    legacyEffects(t, size, out);
}

// Runs last in both render paths. Blur comes before noise so that the grain stays sharp.
void VirtualCamera::legacyEffects(double t, cv::Size size, cv::Mat& out) const {
    if (blurSigma > 0) cv::GaussianBlur(out, out, cv::Size(0, 0), blurSigma);
    if (brightness != 0) out.convertTo(out, CV_8UC4, 1.0, brightness);
    if (noiseSigma > 0) {
        // A few noise fields made once per size and strength, taken in turn by the time: the
        // same script gives the same frames on every run, and a frame costs one addition.
        if (noiseFields_.empty() || noiseFields_[0].size() != size || noiseFieldSigma_ != noiseSigma) {
            noiseFields_.assign(kNoiseFields, cv::Mat());
            cv::RNG rng(seed);
            for (cv::Mat& field : noiseFields_) {
                // Signed 16-bit, as noise also darkens; the addition below saturates back to 8
                // bits. The fourth channel gets no noise.
                field.create(size, CV_16SC4);
                rng.fill(field, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar(noiseSigma, noiseSigma, noiseSigma, 0));
            }
            noiseFieldSigma_ = noiseSigma;
        }
        const auto pick = static_cast<size_t>(std::llround(t * 1000.0)) % noiseFields_.size();
        cv::add(out, noiseFields_[pick], out, cv::noArray(), CV_8UC4);
    }
    if (brightness != 0 || noiseSigma > 0) {
        // Alpha stays opaque whatever the colour changes did.
        if (opaque_.size() != size) opaque_.create(size, CV_8UC1), opaque_.setTo(255);
        const int fromTo[] = {0, 3};
        cv::mixChannels(&opaque_, 1, &out, 1, fromTo, 1);
    }
}

// One slot holds the last look drawn, so the returned reference changes its content on a call for
// another seed; copy the look to keep it. Seed 0 is drawn anew on each call.
const ShotLook& VirtualCamera::shotLook(const VirtualShot& shot) const {
    if (lookSeedCached_ != shot.lookSeed || lookSeedCached_ == 0) {
        lookCached_ = drawShotLook(look, shot.lookSeed, int(tablePhotos.size()));
        lookSeedCached_ = shot.lookSeed;
    }
    return lookCached_;
}

// `out` must already have the frame's size, since the plain colour fills it as it is. The cropped
// table is kept for the key and size, so later frames cost one copy.
void VirtualCamera::tableFrame(std::uint64_t key, cv::Size size, cv::Mat& out) const {
    if (tableKey_ != key || table_.size() != size) {
        const ShotLook l = drawShotLook(look, key, int(tablePhotos.size()));
        if (l.table < 0) {
            out.setTo(backgroundColor);
            return;
        }
        // A crop of the photograph with the frame's aspect, somewhere in it, nearer or further.
        const cv::Mat& photo = tablePhotos[size_t(l.table)];
        const double aspect = double(size.width) / size.height;
        double w = photo.cols, h = w / aspect;
        // A 1000 x 500 photograph for a 640 x 480 frame would need 750 rows, so the crop shrinks
        // to 667 x 500. With zoom 2 and both offsets 0.5 it becomes 333 x 250 at (333, 125).
        // Offsets from 0 to 1 and a zoom of at least 1 keep it inside the photograph, as taking
        // the crop requires.
        if (h > photo.rows) h = photo.rows, w = h * aspect;
        w /= l.tableZoom;
        h /= l.tableZoom;
        const cv::Rect crop(int((photo.cols - w) * l.tableOffset[0]), int((photo.rows - h) * l.tableOffset[1]),
                            std::max(1, int(w)), std::max(1, int(h)));
        cv::resize(photo(crop), table_, size, 0, 0, cv::INTER_AREA);
        if (l.tableMirrored) cv::flip(table_, table_, 1);
        tableKey_ = key;
    }
    table_.copyTo(out);
}

// Returns the one cached print, which a call for another shot replaces, so use it before the next
// call. The key includes the address of the picture's pixels, because two pictures may share a
// seed.
const cv::Mat& VirtualCamera::printed(const VirtualShot& shot, const ShotLook& l, int& marginPx) const {
    if (printSeed_ != shot.lookSeed || printSource_ != shot.picture.data || print_.empty()) {
        // Ink cannot reach the screen's saturation, black or white; the paper shows round it.
        const cv::Mat& src = shot.picture;
        // The margin is a share of the picture's width and is used on all four sides: 0.1 of a
        // picture 400 wide adds 40 pixels at each edge.
        printMargin_ = int(std::lround(l.margin * float(src.cols)));
        const int m = printMargin_;
        const auto paper = cv::saturate_cast<uchar>(l.paperWhite);
        print_.create(src.rows + 2 * m, src.cols + 2 * m, CV_8UC4);
        print_.setTo(cv::Scalar(paper, paper, paper, 255));
        // Squeezes 0 to 255 into the range from ink to paper: with inkBlack 40 and paperWhite 230,
        // black becomes 40 and white 230. Saturation is reduced round the pixel's own luminance,
        // so greys keep their tone.
        const float scale = (l.paperWhite - l.inkBlack) / 255.f;
        for (int y = 0; y < src.rows; ++y) {
            const uchar* in = src.ptr<uchar>(y);
            uchar* o = print_.ptr<uchar>(y + m) + 4 * m;
            for (int x = 0; x < src.cols; ++x, in += 4, o += 4) {
                const float lum = 0.299f * in[0] + 0.587f * in[1] + 0.114f * in[2];
                for (int c = 0; c < 3; ++c)
                    o[c] = cv::saturate_cast<uchar>(l.inkBlack + (lum + l.inkSaturation * (in[c] - lum)) * scale);
                o[3] = 255;
            }
        }
        printSeed_ = shot.lookSeed;
        printSource_ = shot.picture.data;
    }
    marginPx = printMargin_;
    return print_;
}

const cv::Mat& VirtualCamera::lightMap(const ShotLook& l, std::uint64_t lookSeed, cv::Size size,
                                       const std::array<cv::Point2f, 4>& corners) const {
    // A resting card reuses the map, while a moving one shifts the corners and has it computed
    // again for the frame.
    if (lightSeed_ == lookSeed && light_.size() == size && lightCorners_ == corners) return light_;
    light_.create(size, CV_32FC1);
    const float cx = size.width * 0.5f, cy = size.height * 0.5f;
    // Half the diagonal, so that the squared distance used for the vignette is 1 in the frame's
    // corners: a vignette of 0.1 multiplies the light there by 0.8.
    const float radius = std::sqrt(cx * cx + cy * cy);
    // The shadow's edge crosses the card at a point of its own, turning with the card.
    const cv::Point2f u = corners[1] - corners[0], v = corners[3] - corners[0];
    const cv::Point2f edge = corners[0] + u * l.shadowPoint[0] + v * l.shadowPoint[1];
    // At least one pixel, as it divides the distance below.
    const float soft = std::max(1.f, l.shadowSoftness);
    for (int y = 0; y < size.height; ++y) {
        float* row = light_.ptr<float>(y);
        const float dy = (y - cy) / radius;
        for (int x = 0; x < size.width; ++x) {
            const float dx = (x - cx) / radius;
            float light =
                l.exposure *
                (1 - l.gradient * (0.5f + 0.5f * (dx * l.gradientDirection[0] + dy * l.gradientDirection[1])));
            light *= 1 - l.vignette * 2 * (dx * dx + dy * dy);
            if (l.shadow) {
                const float d = ((x - edge.x) * l.shadowNormal[0] + (y - edge.y) * l.shadowNormal[1]) / soft;
                // The distance from the edge becomes a smooth step as wide as the softness. With a
                // depth of 0.4 the light is multiplied by 0.8 on the edge itself and by 0.6 from
                // half the softness onward.
                const float s = std::clamp(d + 0.5f, 0.f, 1.f);
                light *= 1 - l.shadowDepth * s * s * (3 - 2 * s);
            }
            row[x] = light;
        }
    }
    lightSeed_ = lookSeed;
    lightCorners_ = corners;
    return light_;
}

void VirtualCamera::renderRealistic(double t, cv::Size size, cv::Mat& out) const {
    out.create(size, CV_8UC4);
    // The lighting and the table are those of the card in view (the last one shown).
    const VirtualShot* lead = nullptr;
    // No break: the last match wins, which is also the card painted on top.
    for (const VirtualShot& shot : shots)
        if (t >= shot.from && t < shot.to) lead = &shot;
    static const VirtualShot kNoShot{};
    // A copy: drawing the other shots' looks below reuses the one cached slot.
    const ShotLook l = shotLook(lead ? *lead : kNoShot);
    const std::uint64_t leadSeed = lead ? lead->lookSeed : 0;
    if (look.tablePhoto && !tablePhotos.empty())
        tableFrame(tablePerShot && lead ? lead->lookSeed : seed, size, out);
    else if (!background.empty()) {
        if (backgroundScaled_.size() != size) cv::resize(background, backgroundScaled_, size, 0, 0, cv::INTER_AREA);
        backgroundScaled_.copyTo(out);
    } else {
        out.setTo(backgroundColor);
    }

    // Without a lead card in view the whole frame takes its place, so the shadow's edge still has
    // something to lie on.
    std::array<cv::Point2f, 4> leadCorners{cv::Point2f(0, 0), cv::Point2f(float(size.width), 0),
                                           cv::Point2f(float(size.width), float(size.height)),
                                           cv::Point2f(0, float(size.height))};
    for (const VirtualShot& shot : shots) {
        if (t < shot.from || t >= shot.to) continue;
        const float w = static_cast<float>(shot.picture.cols), h = static_cast<float>(shot.picture.rows);
        std::array<cv::Point2f, 4> corners;
        if (!projectCorners(poseAt(shot, t), h / w, size, corners)) continue;
        if (&shot == lead) leadCorners = corners;
        int m = 0;
        const cv::Mat& print = printed(shot, shotLook(shot), m);
        const cv::Point2f src[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        // The picture's corners land where the pose puts them; the paper round it follows.
        const cv::Mat picture = cv::getPerspectiveTransform(src, corners.data());
        // Shifts print coordinates by the margin before the picture's own mapping: with m = 40,
        // print pixel (40, 40) is the picture's (0, 0) and lands on its first corner.
        const cv::Mat paper = picture * (cv::Mat_<double>(3, 3) << 1, 0, -m, 0, 1, -m, 0, 0, 1);
        cv::warpPerspective(print, out, paper, size, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }

    if (l.motionBlur && l.motionLength >= 1.5f) {
        if (motionKernel_.empty() || motionKernel_.at<float>(0, 0) != l.motionLength) {
            // A short straight streak; entry (0, 0) remembers its length.
            const int k = int(std::ceil(l.motionLength)) | 1;
            cv::Mat kernel = cv::Mat::zeros(k, k, CV_32F);
            const float a = l.motionAngle * float(kDegToRad);
            const cv::Point2f c(k * 0.5f - 0.5f, k * 0.5f - 0.5f),
                d(std::cos(a) * l.motionLength * 0.5f, std::sin(a) * l.motionLength * 0.5f);
            cv::line(kernel, cv::Point(cvRound(c.x - d.x), cvRound(c.y - d.y)),
                     cv::Point(cvRound(c.x + d.x), cvRound(c.y + d.y)), cv::Scalar(1), 1, cv::LINE_AA);
            // Weights that sum to 1 keep the frame's brightness.
            kernel /= cv::sum(kernel)[0];
            // One row more than the kernel, so the remembered length stays out of the weights; the
            // filter takes the rows from 1 on.
            motionKernel_.create(k + 1, k, CV_32F);
            motionKernel_.at<float>(0, 0) = l.motionLength;
            kernel.copyTo(motionKernel_.rowRange(1, k + 1));
        }
        cv::filter2D(out, out, -1, motionKernel_.rowRange(1, motionKernel_.rows));
    } else if (l.defocus > 0) {
        cv::GaussianBlur(out, out, cv::Size(0, 0), l.defocus);
    }

    // Light, white balance and sensor noise in one pass; noise grows with the light gathered.
    const cv::Mat& light = lightMap(l, leadSeed, size, leadCorners);
    const std::uint64_t frameSeed = mixSeed(lead ? lead->lookSeed : seed, std::uint64_t(std::llround(t * 1000.0)));
    constexpr size_t kFields = 4;
    if (unitNoise_.size() != kFields || unitNoise_[0].size() != size) {
        unitNoise_.assign(kFields, cv::Mat());
        cv::RNG rng(seed);
        for (cv::Mat& f : unitNoise_) {
            f.create(size, CV_16SC3);
            // Unit noise in steps of 1/256, which the sigma table divides out again: a sample of
            // 512 is two deviations and adds 6 levels where sigma is 3.
            rng.fill(f, cv::RNG::NORMAL, cv::Scalar::all(0), cv::Scalar::all(256));
        }
    }
    const cv::Mat& noise = unitNoise_[frameSeed % kFields];
    // Rolls the noise rows by an amount taken from other bits than the field choice, so four
    // fields on a 480-row frame give 1920 patterns.
    const int shift = int((frameSeed >> 8) % std::uint64_t(size.height));
    // Red and blue swing against each other while green holds still, a slow change of white
    // balance that repeats about every seven seconds.
    const float swing = l.drift * std::sin(float(t) * 0.9f + l.driftPhase);
    const float gain[3] = {l.redGain + swing, 1.f, l.blueGain - swing};
    // One deviation per brightness level, saving a square root per pixel. The two noises add as
    // squares: readNoise 3 and shotNoise 4 give 3 at level 0 and 5 at level 255.
    float sigma[256];
    for (int v = 0; v < 256; ++v)
        sigma[v] = std::sqrt(l.readNoise * l.readNoise + l.shotNoise * l.shotNoise * float(v) / 255.f) / 256.f;
    for (int y = 0; y < size.height; ++y) {
        uchar* px = out.ptr<uchar>(y);
        const float* lr = light.ptr<float>(y);
        const short* n = noise.ptr<short>((y + shift) % size.height);
        for (int x = 0; x < size.width; ++x, px += 4, n += 3) {
            for (int c = 0; c < 3; ++c) {
                const float v = float(px[c]) * lr[x] * gain[c];
                // The clamp is for the table index alone. Noise is added to the unclamped value,
                // so strongly overexposed areas stay white instead of turning grainy.
                const int level = std::clamp(int(v), 0, 255);
                px[c] = cv::saturate_cast<uchar>(v + float(n[c]) * sigma[level]);
            }
            px[3] = 255;
        }
    }

    if (l.jpegQuality > 0) {
        // The webcam's own compression: blocks and chroma loss where the frame is busy.
#ifndef __EMSCRIPTEN__
        // Room for any frame's bytes, so libjpeg never needs a buffer of its own.
        jpeg_.resize(size_t(size.area()) * 4 + 65536);
        // After a failure the frame is still delivered, and the log tells of it.
        if (!jpegRoundTrip(out, l.jpegQuality, jpeg_)) Log::error("virtual camera: a frame could not be compressed");
#else
        // The way through BGR drops alpha, and the conversion back sets it to opaque.
        cv::cvtColor(out, bgr_, cv::COLOR_RGBA2BGR);
        cv::imencode(".jpg", bgr_, jpeg_, {cv::IMWRITE_JPEG_QUALITY, l.jpegQuality});
        cv::imdecode(jpeg_, cv::IMREAD_COLOR, &bgr_);
        cv::cvtColor(bgr_, out, cv::COLOR_BGR2RGBA);
#endif
    }
    legacyEffects(t, size, out);
}

// `camera` must not be null: its name and facing are read here, once, for the device list. The
// factory shares ownership, so the script can go on changing, and a newly made device starts with
// a frame clock of its own.
void addVirtualCamera(CameraDevices& devices, std::shared_ptr<VirtualCamera> camera, bool turnsWithScreen) {
    CameraDeviceInfo info{camera->name, camera->frontFacing, turnsWithScreen};
    devices.add(info, [camera] { return std::make_unique<VirtualCameraDevice>(camera); });
}

}  // namespace pl
