#pragma once
// Helpers for tests that run the game binary or need files of their own: a temporary folder that cleans up
// after itself, one call that runs the game and reads back its dump, and a whole-file reader.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace swapshot::test {

/// A new, empty folder under the system's temporary folder ("swapshot-<label>-XXXXXX"), removed with the
/// object, whatever a test left in it (read-only folders and FIFOs included).
class TempFolder {
public:
    explicit TempFolder(const std::string& label = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    operator const std::filesystem::path&() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& relative) const { return path_ / relative; }

private:
    std::filesystem::path path_;
};

/// What one run of the game binary came to.
struct GameRun {
    int status = -1;       // its exit status; -1 when it did not exit by itself (a signal, the time limit)
    std::string out, err;  // what it wrote to its standard output and error
    nlohmann::json dump;   // the dump it wrote, parsed; null when there was none or it was not JSON
};

/// Runs the game binary with `args` (split as a shell splits them: quote paths with Quoted) and with no
/// input, SDL's window-less video driver and its dummy audio driver (`env` adds or overrides variables,
/// "SDL_AUDIODRIVER=disk"), stopped after `limitSeconds`. Its output and its dump ("--dump", unless `args`
/// sets its own) are kept in `folder`.
GameRun RunGame(const std::string& args, const std::filesystem::path& folder, const std::string& env = "",
                int limitSeconds = 120);

/// A path in single quotes, for RunGame's arguments.
std::string Quoted(const std::filesystem::path& path);

/// Reads a whole file; empty when it is missing.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace swapshot::test
