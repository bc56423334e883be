#pragma once
// The cards and pages of a pack that a player holds up to the virtual camera from the tray.
#include <vector>

#include "host/card_tray.h"
#include "platform/devices/asset_loader.h"

namespace pagelens {

// Everything of the pack a child holds up to the camera: unit and camera cards, reading pages,
// colouring pages and, where the pack has one ("<page>_coloured"), the page coloured in.
std::vector<pl::TrayItem> trayItems(const pl::AssetLoader& loader);

}  // namespace pagelens
