/*
 * Gives tests a private folder and runs the game binary through the shell inside a time limit.
 * RunGame sends the output, the errors and the dump to files in the caller's folder, waits for the
 * command to end, then reads them back into one GameRun. The folder must exist beforehand and
 * outlive the call, which a TempFolder in the test provides.
 */
#include "support/run_game.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace swapshot::test {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& label) {
    std::string pattern = (fs::temp_directory_path() / ("swapshot-" + label + "-XXXXXX")).string();
    // mkdtemp fills in the X letters in place, so the real path is known only after the call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Errors go into a code because a destructor must not throw.
    std::error_code ec;
    // A test may leave a folder read-only: open it again so that its contents can go.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

GameRun RunGame(const std::string& args, const fs::path& folder, const std::string& env, int limitSeconds) {
    const fs::path out = folder / "stdout.txt", err = folder / "stderr.txt", dump = folder / "dump.json";
    // A dump left by an earlier run in the same folder would otherwise pass for this run's.
    fs::remove(dump);
    // The caller's variables follow the dummy drivers because the later assignment of a name wins.
    const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + env + " timeout " +
                                std::to_string(limitSeconds) + " " + Quoted(SWAPSHOT_BINARY) + " --dump " +
                                Quoted(dump) + " " + args + " >" + Quoted(out) + " 2>" + Quoted(err) + " </dev/null";
    GameRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    // Parsing without exceptions marks bad or empty input as discarded, which becomes null below.
    run.dump = nlohmann::json::parse(ReadFile(dump), nullptr, false);
    if (run.dump.is_discarded()) run.dump = nullptr;
    return run;
}

}  // namespace swapshot::test
