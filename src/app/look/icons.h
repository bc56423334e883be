#pragma once
// The app's icons, drawn by our own code as one-colour shapes (the image's colour tints them).
#include "platform/media/picture.h"

namespace pl::look {

enum class Icon { Home, Back, Next, Again, Say, Rec, Play, Photo, Flip, Music, Words, Lock, Star, Check, Camera, Book, Paint, Bubbles };

// A square picture of `pixels` a side: white where the icon is, clear elsewhere.
UIPictureRef iconPicture(Icon icon, int pixels);

const char* iconName(Icon icon);

}  // namespace pl::look
