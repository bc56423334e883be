#pragma once
// The screens' backdrops: soft gradients with a few light dots, never a flat grey.
#include "platform/media/picture.h"

namespace pl::look {

enum class Backdrop { Sky, Sunrise };

UIPictureRef backdropPicture(Backdrop kind);

}  // namespace pl::look
