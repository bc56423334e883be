#include "platform/devices/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pl {

bool renameWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef __EMSCRIPTEN__
    // The page's file system belongs to this one program, which runs one thread: nothing can
    // take the name between the look and the rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
#else
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link refuses an existing name just the same.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
#endif
}

bool isTemporaryOf(const std::string& fileName, const std::string& targetName) {
    const std::string prefix = targetName + ".tmp";
    // At least one digit must follow: "a.json.tmp42" belongs to "a.json", "a.json.tmp" does not.
    if (fileName.size() <= prefix.size() || fileName.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < fileName.size(); ++i)
        if (fileName[i] < '0' || fileName[i] > '9') return false;
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, Replace replace) {
    namespace fs = std::filesystem;
    fs::path target(path);
    std::error_code ec;
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    std::string tmp = path + ".tmp" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;  // the caller says why: a full disk, most often
            ::close(fd);
            ::unlink(tmp.c_str());
            errno = err;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = replace == Replace::Yes ? std::rename(tmp.c_str(), path.c_str()) == 0 : renameWithoutReplacing(tmp, path);
    if (!ok) {
        const int err = errno;
        ::unlink(tmp.c_str());
        errno = err;
        return false;
    }
    // The rename itself is durable only once the folder is flushed.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace pl
