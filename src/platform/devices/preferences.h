#pragma once
// Key-value preference store backed by one JSON file in the app's data folder.
// Every change is written at once, atomically. A file that cannot be parsed is moved aside
// to a backup name and reported; it is never overwritten.
#include <nlohmann/json.hpp>
#include <string>

namespace pl {

class Preferences {
public:
    // An empty path keeps the values in memory only.
    explicit Preferences(std::string path = {});

    bool hasKey(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    // False when the value could not be written to disk (it is kept in memory).
    bool setString(const std::string& key, const std::string& value);
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool deleteKey(const std::string& key);
    bool save();

    const std::string& path() const { return path_; }
    // Where an unreadable file was moved, if one was.
    const std::string& backupPath() const { return backup_; }

private:
    void load();
    std::string path_;
    std::string backup_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace pl
