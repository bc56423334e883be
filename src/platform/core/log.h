#pragma once
// The engine log: ordinary and error lines, written to stderr (and a file when asked);
// tests capture lines through a sink.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void info(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Returns an id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);
    static void setStderr(bool on);
    // Appends every later line to this file; an empty path stops.
    static bool setFile(const std::string& path);
    // Text from outside the program (a file name, a field) as a line shows it: in double
    // quotes, control characters as \xNN, so it can neither break the line nor forge another.
    static std::string quoted(std::string_view text);
    // The same without the quotes: a line that can hold only one line.
    static std::string escaped(std::string_view text);
};

// Records every line while it lives; for tests and the demo's log file.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    int count(std::string_view text) const;
    int errorCount() const;
    void clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    int id_;
};

}  // namespace pl
