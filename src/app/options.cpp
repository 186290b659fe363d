/*
 * Turns the command line into an Options value and holds the help text. ParseOptions walks the
 * arguments once from left to right, and each value is read and range-checked before the walk
 * moves on. The first bad argument ends it with a message in the error string. Rules that involve
 * several options are checked after the walk, so the order in which options are typed does not
 * matter to them. The result is filled in as the walk goes, so after a failure it may hold part of
 * the arguments.
 */
#include "app/options.h"

#include <cstdlib>
#include <string_view>

#include "tools/daily_stage.h"

namespace swapshot {

// The adjacent literals join into one constant string, so the caller has nothing to free. Defaults
// and limits appear here as plain text: a change to an initialiser in Options or to a range in
// ParseOptions has to be repeated here by hand.
const char* UsageText() {
    return "Usage: swapshot [OPTION]...\n"
           "   or: swapshot --solve (--stage ID | --stage-file PATH | --stage-code CODE) [--max-shots N]\n"
           "                [--seconds S] [--threads N] [--after FILE] [--from-frame N]\n"
           "   or: swapshot --share-code FILE\n"
           "   or: swapshot --icon FILE.png|FILE.svg [--width N --height N]\n"
           "   or: swapshot --generate --seed N [--kinds A,B] [--min-shots K] [--max-objects M] [--out FILE]\n"
           "\n"
           "  --scene NAME        open this scene first (default: the title world);\n"
           "                      --scene Edit opens the stage editor (with --stage, --stage-file or\n"
           "                      --stage-code: that stage)\n"
           "  --stage ID          play catalogue stage ID (11 is the first stage)\n"
           "  --stage-file PATH   play the stage code in PATH\n"
           "  --stage-code CODE   play the stage of a share code (or a link holding one)\n"
           "  --share-code FILE   print the share code of the stage code in FILE\n"
           "  --assets DIR        read authored data from DIR (default: the game's assets/)\n"
           "  --data-dir DIR      keep progress and records in DIR (default: $XDG_DATA_HOME/swapshot)\n"
           "  --debug             debug controls (keys 0-5 spawn objects, Space pauses, a progress panel)\n"
           "  --headless          no window and no sound; fixed frame time\n"
           "  --frames N          stop after N frames (headless)\n"
           "  --dt SECONDS        frame time of a headless run (default 1/60)\n"
           "  --input FILE        scripted input, one 'FRAME EVENT ARGS' a line\n"
           "  --dump FILE|-       write the final state as JSON\n"
           "  --record FILE       write this run's input as a script for --input\n"
           "  --screenshot FILE   save the last frame as a PNG (or its shapes as an SVG: FILE.svg)\n"
           "  --icon FILE         draw the game's icon as a PNG or SVG at --width x --height\n"
           "  --width W, --height H   window or screenshot size (default 1280x720)\n"
           "  --frame-times FILE  write one line per frame: frame number, work ms, present-to-present ms\n"
           "  --log               echo the debug log to stderr\n"
           "  --solve             find the stage's fewest shots; exit 0 solved, 1 not found, 2 bad input\n"
           "  --max-shots N       deepest search of --solve (default 6)\n"
           "  --seconds S         time limit of --solve (default 60)\n"
           "  --threads N         worlds --solve plays at once (default 1); 0: no forked worlds, each shot\n"
           "                      played again from the start in this process (the same search; --generate too)\n"
           "  --out FILE          where --solve writes the solution as an --input script, --generate the stage\n"
           "  --after FILE        --solve goes on after the shots of this input script (its tapw lines)\n"
           "  --from-frame N      --solve makes no new shot before frame N\n"
           "  --generate          make a stage from --seed N that the solver proves; exit 0 made, 1 not found in\n"
           "                      --seconds, 2 bad arguments\n"
           "  --kinds A,B         the kinds it builds from (Dog,Cat,ReflectionWall,TeleportWallPair,BlackHole,\n"
           "                      Oni,Block; default: all)\n"
           "  --min-shots K       fewest shots the stage takes at least (default 3; at most K+2)\n"
           "  --max-objects M     most objects placed besides the walls (default 10)\n"
           "  --today YYYYMMDD    take this UTC day for today (the stage select's day's stage)\n";
}

namespace {
// True only when the whole text is a number: "12x" stops at the x and fails, and an empty text
// fails because the end never moves from the start. A number too large for long long comes back as
// the nearest limit and still counts as read, so upper bounds are the caller's to check. The
// output is written even on failure.
bool ReadLong(const char* text, long long& out) {
    char* end = nullptr;
    // The fixed base 10 makes "010" ten rather than octal eight, and makes "0x10" fail at the x.
    out = std::strtoll(text, &end, 10);
    return end && *end == '\0' && end != text;
}
// The same whole-text rule for fractions. strtod also takes exponents ("1e-2" is 0.01) and the
// words "inf" and "nan", so callers must write their range checks with those in mind.
bool ReadDouble(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}
}  // namespace

// Expects a freshly made Options: whatever is not named on the command line keeps the value it
// came with. When an option is repeated, the last one wins. Asking for help or the version only
// sets a flag, so a bad argument after it still fails the parse.
bool ParseOptions(int argc, char** argv, Options& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Takes the next argument as the option's value and moves the loop index past it, so it is
        // not read again as an option. It does not look at the text: "--scene --debug" names a
        // scene "--debug" and leaves debug off. The pointer goes into argv, with no copy made.
        auto value = [&](const char*& v) {
            if (i + 1 >= argc) {
                error = "option " + std::string(arg) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        // A file or folder: an empty name would otherwise quietly mean none ("--stage-file ''" opened the title).
        auto path = [&](const char*& v) {
            if (!value(v)) return false;
            // The character is looked at only after value has succeeded, as until then the pointer
            // is still null.
            if (*v) return true;
            error = std::string(arg) + " needs a file or folder name, not an empty one";
            return false;
        };
        const char* v = nullptr;
        long long n = 0;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--debug") {
            out.debug = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--log") {
            out.log = true;
        } else if (arg == "--scene") {
            if (!value(v)) return false;
            out.scene = v;
        } else if (arg == "--stage") {
            if (!value(v)) return false;
            // The range is tested only once the text has been read as a number. The comma in the
            // return stores the message first and then gives false; the other refusals use the
            // same form.
            if (!ReadLong(v, n) || n < 11 || n > 99)
                return error = "--stage needs a stage ID such as 11, not \"" + std::string(v) + "\"", false;
            out.stage = static_cast<int>(n);
        } else if (arg == "--stage-file") {
            if (!path(v)) return false;
            out.stageFile = v;
        } else if (arg == "--stage-code") {
            if (!value(v)) return false;
            out.stageCode = v;
            // The checks after the loop take an empty code to mean that none was given, so an
            // empty one has to be refused here while the option is still known to be present.
            if (out.stageCode.empty()) return error = "--stage-code needs a share code, not an empty text", false;
        } else if (arg == "--share-code") {
            if (!value(v)) return false;
            out.shareCodeFile = v;
        } else if (arg == "--assets") {
            if (!path(v)) return false;
            out.assets = v;
        } else if (arg == "--data-dir") {
            if (!path(v)) return false;
            out.dataDir = v;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            if (!ReadLong(v, n) || n < 0)
                return error = "--frames needs a whole number, not \"" + std::string(v) + "\"", false;
            out.frames = n;
            // Tells an explicit "--frames 36000" from the default, which is the same number.
            out.framesGiven = true;
        } else if (arg == "--dt") {
            if (!value(v)) return false;
            // Written as "not above zero" because every comparison with NaN is false, so "nan" is
            // refused too; infinity falls to the upper bound. Exactly 1 is accepted, 0 is not.
            if (!ReadDouble(v, out.dt) || !(out.dt > 0) || out.dt > 1)
                return error = "--dt needs seconds between 0 and 1, not \"" + std::string(v) + "\"", false;
        } else if (arg == "--input") {
            if (!path(v)) return false;
            out.input = v;
        } else if (arg == "--record") {
            if (!path(v)) return false;
            out.record = v;
        } else if (arg == "--dump") {
            if (!path(v)) return false;
            out.dump = v;
        } else if (arg == "--screenshot") {
            if (!path(v)) return false;
            out.screenshot = v;
        } else if (arg == "--icon") {
            if (!value(v)) return false;
            out.icon = v;
        } else if (arg == "--frame-times") {
            if (!value(v)) return false;
            out.frameTimes = v;
        } else if (arg == "--width" || arg == "--height") {
            if (!value(v)) return false;
            // Both options share this branch and its limits, which also keep the later cast to int
            // exact.
            if (!ReadLong(v, n) || n < 16 || n > 8192)
                return error = std::string(arg) + " needs pixels from 16 to 8192, not \"" + std::string(v) + "\"",
                       false;
            (arg == "--width" ? out.width : out.height) = static_cast<int>(n);
            out.sizeGiven = true;
        } else if (arg == "--solve") {
            out.solve = true;
        } else if (arg == "--max-shots" || arg == "--threads") {
            if (!value(v)) return false;
            // --threads 0: no forked worlds at all (as a page must search).
            const long long least = arg == "--threads" ? 0 : 1;
            // Only the lower limit differs between the two: "--threads 0" passes, while
            // "--max-shots 0" is refused with "from 1 to 64" in the message.
            if (!ReadLong(v, n) || n < least || n > 64)
                return error = std::string(arg) + " needs a whole number from " + std::to_string(least) +
                               " to 64, not \"" + std::string(v) + "\"",
                       false;
            (arg == "--max-shots" ? out.maxShots : out.threads) = static_cast<int>(n);
        } else if (arg == "--seconds") {
            if (!value(v)) return false;
            // NaN is refused as for the frame time, but there is no upper limit here, so "inf"
            // passes.
            if (!ReadDouble(v, out.solveSeconds) || !(out.solveSeconds > 0))
                return error = "--seconds needs a positive number, not \"" + std::string(v) + "\"", false;
        } else if (arg == "--from-frame") {
            if (!value(v)) return false;
            if (!ReadLong(v, n) || n < 0 || n > 36000)
                return error = "--from-frame needs a frame from 0 to 36000, not \"" + std::string(v) + "\"", false;
            out.fromFrame = n;
        } else if (arg == "--after") {
            if (!value(v)) return false;
            out.after = v;
        } else if (arg == "--generate") {
            out.generate = true;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            if (!ReadLong(v, n) || n < 0)
                return error = "--seed needs a whole number from 0 up, not \"" + std::string(v) + "\"", false;
            out.seed = static_cast<unsigned long long>(n);
            // Zero is a valid seed, so the check for a missing seed needs this flag and cannot go
            // by the number.
            out.seedGiven = true;
        } else if (arg == "--kinds") {
            if (!value(v)) return false;
            // Stored as typed; the names in the list are not checked at this point.
            out.kinds = v;
        } else if (arg == "--min-shots" || arg == "--max-objects") {
            if (!value(v)) return false;
            // The lower limit is 1 for both here. "--max-objects 2" therefore gets through, and is
            // turned down after the loop only when a stage is to be generated.
            const long long most = arg == "--min-shots" ? 6 : 40;
            if (!ReadLong(v, n) || n < 1 || n > most)
                return error = std::string(arg) + " needs a whole number from 1 to " + std::to_string(most) +
                               ", not \"" + std::string(v) + "\"",
                       false;
            (arg == "--min-shots" ? out.minShots : out.maxObjects) = static_cast<int>(n);
        } else if (arg == "--today") {
            if (!value(v)) return false;
            // The order matters: the bounds come before IsDay so that its argument fits an int.
            if (!ReadLong(v, n) || n < 0 || n > 99991231 || !IsDay(static_cast<int>(n)))
                return error = "--today needs a date written YYYYMMDD, not \"" + std::string(v) + "\"", false;
            out.today = static_cast<int>(n);
        } else if (arg == "--out") {
            if (!path(v)) return false;
            out.out = v;
        } else {
            // Values were already stepped over, so what arrives here is an unknown option or a
            // stray word; there are no positional arguments.
            error = "unknown option \"" + std::string(arg) + "\" (see --help)";
            return false;
        }
    }
    // Checked after the loop so that a size typed after the icon option counts. The default
    // 1280x720 is not square, so a size is needed: "--width 720" alone is enough, as the height is
    // already 720.
    if (!out.icon.empty()) {
        // The icon is one frame of its own scene, drawn headless at a square size.
        if (out.width != out.height) return error = "--icon needs a square size (--width equal to --height)", false;
        // Replaces any scene and frame count given on the command line.
        out.scene = "Icon";
        out.headless = true;
        out.frames = 1;
        out.framesGiven = true;
    }
    // Each source adds 1 when present, so two of them make 2 and fail, while none at all is fine
    // here. The stage counts by being set, not by its number.
    if ((out.stage ? 1 : 0) + !out.stageFile.empty() + !out.stageCode.empty() > 1)
        return error = "only one of --stage, --stage-file and --stage-code can be given", false;
    if (out.generate && !out.seedGiven) return error = "--generate needs --seed N", false;
    if (out.generate && out.maxObjects < 3)
        return error = "--max-objects needs room for the player, the hole and a rock (3 at least)", false;
    if (out.solve && !out.stage && out.stageFile.empty() && out.stageCode.empty())
        return error = "--solve needs --stage ID or --stage-file PATH (or --stage-code CODE)", false;
    return true;
}

}  // namespace swapshot
