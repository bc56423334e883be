#pragma once
// What the card tray offers to hold up to the virtual camera: every card and page of a pack,
// each unit's together (its card, its camera card, its reading pages, its colouring page and the
// page coloured in), so that a unit's number shows them side by side.
#include <vector>

#include "host/card_tray.h"
#include "platform/devices/asset_loader.h"

namespace pagelens {

std::vector<pl::TrayItem> trayItems(const pl::AssetLoader& loader);

}  // namespace pagelens
