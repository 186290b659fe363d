#pragma once
// The debug log: the game's own lines, kept in memory for tests and --dump, optionally echoed to stderr.
#include <string>
#include <vector>

namespace engine {

/// Process-wide debug log. The game is single-threaded, so there is no locking.
class Log {
public:
    /// Appends one line; also prints it to stderr when echo is on.
    static void Write(const std::string& line);
    /// Every line written since start-up or the last Clear, oldest first.
    static const std::vector<std::string>& Lines();
    /// Forgets every line (tests start each case from an empty log).
    static void Clear();
    /// Turns the stderr echo on or off; it starts off so headless runs stay quiet.
    static void SetEcho(bool on);
};

}  // namespace engine
