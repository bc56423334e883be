/*
 * Works out the data and picture folders from the environment, treating an empty variable like an
 * unset one.
 */
#include "platform/devices/app_paths.h"

#include <cstdlib>

namespace pl {

static std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : "";
}

AppPaths AppPaths::fromEnvironment() {
    AppPaths p;
    const std::string envHome = env("HOME");
    // Without HOME the paths are relative to the working directory, such as
    // ./.local/share/pagelens.
    const std::string home = envHome.empty() ? std::string(1, '.') : envHome;
    std::string data = env("XDG_DATA_HOME");
    p.dataDir = (data.empty() ? home + "/.local/share" : data) + "/pagelens";
    std::string pics = env("XDG_PICTURES_DIR");
    p.picturesDir = pics.empty() ? home + "/Pictures" : pics;
    return p;
}

}  // namespace pl
