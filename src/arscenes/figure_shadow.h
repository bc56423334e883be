#pragma once
// A soft shadow on the page under a model standing on it: the model seen from straight above,
// darkest where it is nearest the page, blurred, on a flat quad just above the page. Made from
// the model itself, so any pack's figure has one.
#include "platform/media/picture.h"
#include "platform/render/mesh.h"

namespace pl {

struct FigureShadow {
    MeshRef quad;        // in the model's own space, at the page (y = 0) plus a hair
    PictureRef picture;  // RGBA, dark, its alpha the shadow
};

// The model's y is its height off the page. Empty for a model with nothing above the page.
FigureShadow figureShadow(const Mesh& model, int longSide = 128);

// Lights the model from above the page and in front of it (its shades), so its rounded shape
// reads as a solid and not as a flat cut-out. A model that encloses no space is left unlit.
void lightFromAbove(Mesh& model);

}  // namespace pl
