#pragma once
// What a renderer draws with: a main picture, a colour and named float properties.
#include <map>
#include <string>

#include "platform/core/math.h"
#include "platform/media/picture.h"

namespace pl {

struct Material {
    std::string name;
    PictureRef mainTexture;
    Color color = Color::white();
    // Draws the inner faces of a closed model too (a model drawn cut open, or wound wrongly).
    bool twoSided = false;

    void setFloat(const std::string& property, float value) { floats_[property] = value; }
    float getFloat(const std::string& property) const {
        auto it = floats_.find(property);
        return it == floats_.end() ? 0.0f : it->second;
    }
    bool hasProperty(const std::string& property) const { return floats_.count(property) != 0; }

private:
    std::map<std::string, float> floats_;
};

}  // namespace pl
