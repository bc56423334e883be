#pragma once
// Key-value preference store backed by one JSON file in the app's data folder.
// Every change is written at once, atomically. A file that cannot be parsed is moved aside
// to a backup name and reported; it is never overwritten. The store locks its folder: a second
// store on the same folder (another instance of the app) reads but never writes.
#include <nlohmann/json.hpp>
#include <string>

namespace pl {

class Preferences {
public:
    // An empty path keeps the values in memory only.
    explicit Preferences(std::string path = {});
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool hasKey(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& fallback = {}) const;
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0) const;
    // The stored value as it is, whatever its type; none when absent.
    const nlohmann::json* value(const std::string& key) const;
    // False when the value could not be written to disk (it is kept in memory).
    bool setString(const std::string& key, const std::string& value);
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setValue(const std::string& key, nlohmann::json value);
    bool deleteKey(const std::string& key);
    bool save();

    const std::string& path() const { return path_; }
    // Where an unreadable file was kept, if one was.
    const std::string& backupPath() const { return backup_; }
    // True when this store may not write its file: another store holds the folder, or an
    // unreadable file could not be kept aside.
    bool readOnly() const { return readOnly_; }
    // Removes the file of a store at `path` under the folder's lock, to start afresh; false,
    // removing nothing, when another store (another instance of the app) holds the folder.
    static bool removeUnlessHeld(const std::string& path);

private:
    void load();
    bool lockFolder();
    void removeStaleTemporaries() const;
    bool keepAside(const std::string& bytes, bool move);
    std::string path_;
    std::string backup_;
    bool readOnly_ = false;
    int lockFd_ = -1;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace pl
