/*
 * Fits a card's image into a rounded frame, caching the results, and keeps such a picture on an
 * image. Each frame the behaviour looks up its unit's card in the menu's step record and frames it
 * anew only when it differs from the one shown, so an unchanged card costs little more than a
 * pointer comparison.
 */
#include "app/look/card_picture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "content/database_step_level.h"
#include "platform/media/matrix_bridge.h"
#include "platform/ui/rect_transform.h"
#include "content/course_selection.h"
#include "shell/mainmenu_manager.h"

namespace pl::look {

UIPictureRef framedPicture(const PictureRef& content, Vec2 size, const ShapeStyle& style) {
    if (!content || content->empty()) return roundedPicture(size, style);
    // Keyed by the content's identity: cards live as long as their step record.
    struct Made {
        std::weak_ptr<Picture> content;  // a freed card's address may come back for another
        UIPictureRef picture;
    };
    static std::map<std::tuple<const Picture*, std::uint64_t, int, int>, Made> made;
    const int w = std::max(1, static_cast<int>(std::lround(size.x))),
              h = std::max(1, static_cast<int>(std::lround(size.y)));
    const auto k = std::make_tuple(content.get(), content->version(), w, h);
    if (auto it = made.find(k); it != made.end() && it->second.content.lock() == content) return it->second.picture;
    // Empties the whole cache once it has grown past 256 entries; pictures still on screen live on
    // through their shared pointers.
    if (made.size() > 256) made.clear();

    const UIPictureRef frame = roundedPicture(size, style);
    auto pic = std::make_shared<Picture>(*frame->picture);
    cv::Mat src;
    pictureToMat(*content, src);  // top row first
    const float pad = style.rimWidth + 5;
    const float lip = std::min(style.lip, h * 0.25f);
    const float boxW = w - 2 * pad, boxH = h - lip - 2 * pad;
    // The smaller ratio keeps the whole content in the box. For a 120 x 90 frame with lip 0 and
    // rim 3, pad is 8 and the box 104 x 74; a 208 x 104 picture gets min(0.5, 0.71) and becomes
    // 104 x 52.
    const float scale = std::min(boxW / src.cols, boxH / src.rows);
    const int tw = std::max(1, static_cast<int>(src.cols * scale)),
              th = std::max(1, static_cast<int>(src.rows * scale));
    cv::Mat thumb;
    cv::resize(src, thumb, cv::Size(tw, th), 0, 0, cv::INTER_AREA);
    const int x0 = static_cast<int>((w - tw) / 2), y0 = static_cast<int>(pad + (boxH - th) / 2);
    const float r = std::max(4.0f, style.radius - pad);
    const int ch = thumb.channels();
    for (int y = 0; y < th; ++y) {
        const std::uint8_t* row = thumb.ptr<std::uint8_t>(y);
        for (int x = 0; x < tw; ++x) {
            const float d =
                roundedRectDistance(x + 0.5f, y + 0.5f, 0, 0, static_cast<float>(tw), static_cast<float>(th), r);
            const float a = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (a <= 0) continue;
            // The thumbnail counts rows from the top, a Picture from the bottom, hence the flip.
            const int px = x0 + x, py = h - 1 - (y0 + y);
            const Color under = pic->getPixel(px, py);
            const Color c{row[ch * x] / 255.0f, row[ch * x + 1] / 255.0f, row[ch * x + 2] / 255.0f, 1};
            // Only the colour is blended; the frame's alpha stays, so its outline is unchanged.
            pic->setPixel(
                px, py,
                {under.r + (c.r - under.r) * a, under.g + (c.g - under.g) * a, under.b + (c.b - under.b) * a, under.a});
        }
    }
    pic->name = "Framed " + content->name;
    pic->apply();
    auto ui = std::make_shared<UIPicture>(UIPicture{pic->name, pic});
    made[k] = Made{content, ui};
    return ui;
}

void CardPicture::onCreated() {
    if (!image) image = gameObject().get<UIImage>();
}

void CardPicture::onFrame() {
    if (!image) return;
    const DatabaseStepLevel* step = menu ? menu->stepRecord() : nullptr;
    const int unit = unitNumber != 0 ? unitNumber : selectedUnit();
    PictureRef card;
    // Units count from 1, the list from 0. No step, or a unit out of range, leaves the card null,
    // which is drawn as the bare frame.
    if (step && unit >= 1 && unit <= static_cast<int>(step->cardImages.size())) card = step->cardImages[unit - 1];
    // The sprite test lets the first frame through when there is no card, as card and shown_ are
    // then both null.
    if (card.get() == shown_ && image->sprite) return;
    shown_ = card.get();
    auto* rt = gameObject().get<RectTransform>();
    if (!rt) return;
    image->sprite = framedPicture(card, rt->sizeDelta, style);
    image->color = Color::white();
}

}  // namespace pl::look
