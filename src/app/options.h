#pragma once
// The command line.
#include <optional>
#include <string>

namespace swapshot {

struct Options {
    std::string scene;  // empty: the first scene of the build order
    std::optional<int> stage;
    std::string stageFile;
    std::string stageCode;      // a share code to play (or, with --scene Edit, to edit)
    std::string shareCodeFile;  // --share-code: print this stage file's share code
    std::string assets;
    std::string dataDir;
    bool debug = false;
    bool headless = false;
    long long frames = 36000;
    bool framesGiven = false;
    double dt = 1.0 / 60.0;
    std::string input;
    std::string dump;
    std::string record;  // write the run's input here
    std::string screenshot;
    std::string icon;        // --icon: the game's icon, drawn from its own art, as a PNG or SVG
    std::string frameTimes;  // one line per frame: its number, work ms, present-to-present ms
    int width = 1280, height = 720;
    bool sizeGiven = false;  // --width or --height was given (the window then opens at that size)
    bool log = false;
    bool help = false, version = false;
    // --solve: search the stage for its fewest shots.
    bool solve = false;
    int maxShots = 6;
    double solveSeconds = 60;
#ifdef __EMSCRIPTEN__
    int threads = 0;  // a page cannot fork: its searches replay each shot in the one world
#else
    int threads = 1;
#endif
    std::string out;
    std::string after;        // --after: an input script of the shots already made
    long long fromFrame = 0;  // --from-frame: no new shot before this frame
    // --generate: a new stage from a seed.
    bool generate = false;
    unsigned long long seed = 0;
    bool seedGiven = false;
    std::string kinds;  // comma-separated template names; empty: every kind
    int minShots = 3;
    int maxObjects = 10;
    // --today: the UTC day the game takes for today (YYYYMMDD), for the day's stage; 0: the clock's.
    int today = 0;
};

/// Reads the arguments; false with `error` for an unknown option or a bad value.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error);
const char* UsageText();

}  // namespace swapshot
