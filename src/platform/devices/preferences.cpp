#include "platform/devices/preferences.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/devices/atomic_file.h"

namespace pl {

Preferences::Preferences(std::string path) : path_(std::move(path)) { load(); }

void Preferences::load() {
    if (path_.empty()) return;
    std::string text;
    if (!readFile(path_, text)) return;  // first start
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = path_ + ".corrupt-" + std::to_string(n);
        if (fs::exists(candidate, ec)) continue;
        fs::rename(path_, candidate, ec);
        if (!ec) backup_ = candidate;
        break;
    }
    Log::error("preference file \"" + path_ + "\" could not be read; kept as \"" + backup_ +
               "\" and starting empty");
}

bool Preferences::hasKey(const std::string& key) const { return values_.contains(key); }

std::string Preferences::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

int Preferences::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float Preferences::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number() ? it->get<float>() : fallback;
}

bool Preferences::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    return save();
}

bool Preferences::setInt(const std::string& key, int value) {
    values_[key] = value;
    return save();
}

bool Preferences::setFloat(const std::string& key, float value) {
    values_[key] = value;
    return save();
}

bool Preferences::deleteKey(const std::string& key) {
    values_.erase(key);
    return save();
}

bool Preferences::save() {
    if (path_.empty()) return true;
    if (writeFileAtomically(path_, values_.dump(1))) return true;
    Log::error("preference file \"" + path_ + "\" could not be written");
    return false;
}

}  // namespace pl
