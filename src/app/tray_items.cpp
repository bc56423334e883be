/*
 * Builds the tray's list by walking the steps and units in order and looking up the pictures their
 * level records name. One record per step supplies both kinds of card, and one per unit supplies
 * the pages. A record or picture that cannot be found only shortens the list. Nothing is kept
 * between calls, so the list can be built again when more of the pack has arrived.
 */
#include "app/tray_items.h"

#include <algorithm>
#include <string>

#include "content/asset_paths.h"

namespace pagelens {

namespace {

std::string trayUnitName(int step, int unit) {
    return "Step " + std::to_string(step) + " Unit " + std::to_string(unit);
}

// The files of a record's picture field (one asset path or a list of them); missing ones are
// left out quietly, `pagelens pack check` reports them.
std::vector<std::string> pictureFiles(const pl::AssetLoader& loader, const nlohmann::json& record, const char* field) {
    std::vector<std::string> files;
    auto add = [&](const nlohmann::json& v) {
        // Entries that are not text are passed over, since get would throw on them.
        if (!v.is_string()) return;
        if (auto f = loader.findFile(v.get<std::string>(), pl::AssetLoader::pictureEndings(), true))
            files.push_back(*f);
    };
    // Indexing a const JSON object needs the key to exist, so this test has to come before the
    // lookup below.
    if (!record.is_object() || !record.contains(field)) return files;
    const auto& v = record[field];
    if (v.is_array())
        for (const auto& e : v) add(e);
    else
        add(v);
    return files;
}

}  // namespace

std::vector<pl::TrayItem> trayItems(const pl::AssetLoader& loader) {
    std::vector<pl::TrayItem> items;
    for (int step = 1; step <= pl::kSteps; ++step) {
        std::vector<std::string> cards, cams;
        if (auto rec = loader.loadJson(pl::stepLevelAsset(step))) {
            cards = pictureFiles(loader, *rec, "cardImages");
            cams = pictureFiles(loader, *rec, "cameraUnlockImages");
        }
        // Camera item i is unit i's; a step may list more of either than it has units.
        const int units = std::max({pl::kUnitsPerStep, static_cast<int>(cards.size()), static_cast<int>(cams.size())});
        for (int unit = 1; unit <= units; ++unit) {
            const std::string name = trayUnitName(step, unit);
            // Units count from 1 and the lists from 0, so unit 3 takes cards[2]. Either list may
            // end before the loop does.
            if (unit <= static_cast<int>(cards.size())) items.push_back({name + " card", cards[unit - 1]});
            if (unit <= static_cast<int>(cams.size())) items.push_back({name + " camera card", cams[unit - 1]});
            // Numbers past the step's real units have cards but no unit record to load; the test
            // comes after the cards so those are still listed.
            if (unit > pl::kUnitsPerStep) continue;
            auto rec = loader.loadJson(pl::unitLevelAsset(step, unit));
            if (!rec) continue;
            const auto pages = pictureFiles(loader, *rec, "tex2DReadingPatterns");
            for (size_t p = 0; p < pages.size(); ++p)
                items.push_back({name + " reading page " + std::to_string(p + 1), pages[p]});
            for (const auto& page : pictureFiles(loader, *rec, "tex2DColoringPattern")) {
                items.push_back({name + " colouring page", page});
                // The coloured page's name is derived from the asset path in the record, not from
                // the file found, and then goes through the same search for a picture ending.
                const auto& asset = (*rec)["tex2DColoringPattern"].get<std::string>();
                if (auto coloured =
                        loader.findFile(pl::colouredPageAsset(asset), pl::AssetLoader::pictureEndings(), true))
                    items.push_back({name + " colouring page, coloured in", *coloured});
            }
        }
    }
    return items;
}

}  // namespace pagelens
