#pragma once
// Where the app keeps its data (preferences, the captured pattern picture) and its photos.
#include <string>

namespace pl {

struct AppPaths {
    std::string dataDir;      // $XDG_DATA_HOME/pagelens, or --data DIR
    std::string picturesDir;  // $XDG_PICTURES_DIR, or ~/Pictures

    static AppPaths fromEnvironment();
};

}  // namespace pl
