// The desktop's tray of the demo pack: a unit's number shows that unit's cards and pages side
// by side, below a landscape screen and beside a portrait one.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/tray_items.h"
#include "content/asset_paths.h"
#include "host/card_tray.h"
#include "platform/devices/asset_loader.h"

using namespace pl;

namespace {

TEST(TrayOfTheDemoPack, AUnitNumberShowsThatUnitsCardsAndPagesTogether) {
    AssetLoader loader(demoPackDir());
    const std::vector<TrayItem> items = pagelens::trayItems(loader);
    ASSERT_GT(items.size(), 60u);
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{720, 1280}}) {
        CardTray tray(std::make_shared<VirtualCamera>(), items);
        tray.setScreen(width, height);
        for (const int unit : {3, 10, 1}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " unit " + std::to_string(unit));
            ASSERT_TRUE(tray.showUnit(unit));
            const std::string name = "Step 1 Unit " + std::to_string(unit) + " ";
            int inView = 0, kinds = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                if (items[i].caption.rfind(name, 0) != 0) continue;
                const bool shown = static_cast<int>(i) >= tray.firstVisible() &&
                                   static_cast<int>(i) < tray.firstVisible() + tray.visibleCount();
                EXPECT_TRUE(shown) << items[i].caption;
                inView += shown;
                for (const char* kind : {" card", " camera card", " reading page 1", " colouring page"})
                    kinds += items[i].caption == name.substr(0, name.size() - 1) + kind;
            }
            EXPECT_GE(inView, 5);
            EXPECT_EQ(kinds, 4) << "the unit's card, camera card, reading page and colouring page";
        }
        // In the step in view: after a step 2 unit, 4 is step 2's unit 4.
        ASSERT_TRUE(tray.scrollTo("Step 2 Unit 1 "));
        ASSERT_TRUE(tray.showUnit(4));
        EXPECT_EQ(items[tray.firstVisible()].caption.rfind("Step 2 Unit ", 0), 0u)
            << items[tray.firstVisible()].caption;
    }
}

}  // namespace
