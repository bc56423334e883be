/*
 * Holds a JSON object in memory, serves reads from it and rewrites the whole file after a change.
 * Loading runs first, from the constructor: it locks the folder, clears leftover temporaries, then
 * parses, and a file it cannot use is put aside before a save may replace it. A folder held
 * elsewhere or a file that cannot be put aside sets readOnly_, which save() obeys, so later
 * changes stay in memory.
 */
#include "platform/devices/preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/devices/atomic_file.h"
#include "platform/devices/json_text.h"

namespace fs = std::filesystem;

namespace pl {

namespace {
// Far more kept files than a child's device ever gathers; only a broken folder reaches it.
constexpr int kMaxKeptFiles = 1000000;
}  // namespace

Preferences::Preferences(std::string path) : path_(std::move(path)) { load(); }

Preferences::~Preferences() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

// False means another store holds the folder. flock belongs to the open descriptor, so a second
// store in the same process is refused as well, and lockFd_ has to stay open for as long as the
// store lives.
bool Preferences::lockFolder() {
    const fs::path folder = fs::path(path_).has_parent_path() ? fs::path(path_).parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(folder, ec);
    lockFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ < 0) return true;  // nothing to lock; the write will say what is wrong
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
    ::close(lockFd_);
    // Back to -1, or the destructor would close a descriptor number that is no longer ours.
    lockFd_ = -1;
    return errno != EWOULDBLOCK;
}

// Takes the same folder lock as lockFolder(), so a live store on that folder, even in this
// process, makes it return false. True says that nobody held the folder, not that a file was there
// to remove.
bool Preferences::removeUnlessHeld(const std::string& path) {
    const fs::path folder = fs::path(path).has_parent_path() ? fs::path(path).parent_path() : fs::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        return false;
    }
    std::error_code ec;
    fs::remove(path, ec);
    if (fd >= 0) ::close(fd);
    return true;
}

// A write killed before its rename leaves its temporary file; only the folder's lock holder
// writes, so every one found at start is stale.
void Preferences::removeStaleTemporaries() const {
    const fs::path target(path_);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string name = target.filename().string();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (isTemporaryOf(entry.path().filename().string(), name)) fs::remove(entry.path(), ec);
    }
}

// Keeps the bytes of an unreadable file under the first free "<file>.corrupt-N"; an existing
// kept file is never replaced, whatever names are taken.
bool Preferences::keepAside(const std::string& bytes, bool move) {
    // Relies on both helpers leaving EEXIST in errno for a taken name: with .corrupt-1 and
    // .corrupt-2 present, the third try keeps the file. Another error ends the search, since a new
    // number would not cure it.
    for (int n = 1; n <= kMaxKeptFiles; ++n) {
        const std::string candidate = path_ + ".corrupt-" + std::to_string(n);
        const bool kept =
            move ? renameWithoutReplacing(path_, candidate) : writeFileAtomically(candidate, bytes, Replace::No);
        if (kept) {
            backup_ = candidate;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

void Preferences::load() {
    if (path_.empty()) return;
    if (!lockFolder()) {
        readOnly_ = true;
        Log::error("preference folder of \"" + path_ +
                   "\" is in use by another instance of the app; this one reads the progress but saves nothing");
    } else {
        // Needs the lock: without it, a temporary found here could be a write the other instance
        // has under way.
        removeStaleTemporaries();
    }
    std::string text;
    if (!readFile(path_, text)) return;  // first start
    JsonTextError error = JsonTextError::None;
    auto parsed = parseJsonText(text, &error);
    if (error == JsonTextError::None && parsed.is_object()) {
        values_ = std::move(parsed);
        return;
    }
    const std::string shown = "preference file \"" + path_ + "\" ";
    // The file belongs to the lock holder, so it is neither moved nor rewritten here, and the
    // values stay empty.
    if (readOnly_) {
        Log::error(shown + "could not be read; the other instance keeps it");
        return;
    }
    if (error == JsonTextError::TooDeep && parsed.is_object()) {
        // Everything within the limit is read (the progress among it); the file itself is kept
        // as it was, and replaced by what was read.
        values_ = std::move(parsed);
        // A copy is written instead of moving the file, so the original stays in place until
        // save() replaces it. The copy has to come first, as save() drops whatever lay beyond the
        // depth limit.
        if (keepAside(text, false)) {
            Log::error(shown + describe(error) + "; kept as \"" + backup_ + "\" and read what lies within the limit");
            save();
        } else {
            readOnly_ = true;
            Log::error(shown + describe(error) +
                       " and could not be kept aside; read what lies within the limit, saving nothing");
        }
        return;
    }
    const std::string why = error == JsonTextError::None ? "holds no object" : describe(error);
    if (keepAside(text, true)) {
        Log::error(shown + why + "; kept as \"" + backup_ + "\" and starting empty");
    } else {
        readOnly_ = true;
        Log::error(shown + why + " and could not be kept aside; left in place, starting empty and saving nothing");
    }
}

bool Preferences::hasKey(const std::string& key) const { return values_.contains(key); }

// The pointer leads into values_, so it must not be kept across a change to the store.
const nlohmann::json* Preferences::value(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// A stored 2.5 gives the fallback here, while getFloat also accepts a whole number such as 2.
int Preferences::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

float Preferences::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number() ? it->get<float>() : fallback;
}

bool Preferences::setString(const std::string& key, const std::string& value) { return setValue(key, value); }

bool Preferences::setInt(const std::string& key, int value) { return setValue(key, value); }

bool Preferences::setFloat(const std::string& key, float value) { return setValue(key, value); }

// Memory changes before the write, so after a false result the getters still return the new value.
bool Preferences::setValue(const std::string& key, nlohmann::json value) {
    values_[key] = std::move(value);
    return save();
}

bool Preferences::deleteKey(const std::string& key) {
    values_.erase(key);
    return save();
}

bool Preferences::save() {
    // Tested before readOnly_: a store without a path has nothing to write and reports success.
    if (path_.empty()) return true;
    if (readOnly_) return false;
    if (writeFileAtomically(path_, values_.dump(1))) return true;
    Log::error("preference file \"" + path_ + "\" could not be written");
    return false;
}

}  // namespace pl
