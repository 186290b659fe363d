#pragma once
// The stage code text: one line per placed object, "index x y group status…", fields split by one space.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace swapshot {

/// A stage code and where it came from (for error messages with file and line).
struct TextResource {
    std::string name;  // file the text was read from ("" when it has none)
    std::string text;
};

/// One line read in full.
struct StageCodeLine {
    int objectIndex = 0;
    float x = 0, y = 0;
    int groupID = 0;
    std::vector<int> status;
};

/// Lines split at every line feed; nothing trimmed, empty lines kept. Views into `text`, which must outlive them.
std::vector<std::string_view> SplitStageLines(std::string_view text);
/// A line's fields, split at every space (empty fields kept).
std::vector<std::string_view> SplitStageFields(std::string_view line);
/// An integer in decimal, white space allowed around it; nothing for anything else (empty, overflow).
std::optional<int> ParseStageInt(std::string_view field);
/// A decimal number with a point (exponent form allowed), white space allowed around it.
std::optional<float> ParseStageFloat(std::string_view field);
/// The sort key: the text before the first space read as an integer.
std::optional<int> StageLineKey(std::string_view line);
/// One line of a stage set's layout: a catalogue index and a place (further fields are left unread).
struct LayoutLine {
    int objectIndex = 0;
    float x = 0, y = 0;
};
/// Reads a layout line; nothing when it lacks an index, x or y, the index is outside `catalogueSize` or the place
/// is outside the playable range.
std::optional<LayoutLine> ParseLayoutLine(std::string_view line, size_t catalogueSize);
/// The message for a layout line ParseLayoutLine refuses.
inline constexpr const char* kBadLayoutLine =
    "FormatException: a layout line needs an index, x and y (x and y from -10000 to 10000)";

/// Reads every field of a line; false with `error` for fewer than four fields or a bad field.
bool ParseStageLine(std::string_view line, StageCodeLine& out, std::string& error);
/// Writes a decimal number as stage codes do: at most seven significant digits, exponent form for very
/// small or very large magnitudes ("3", "-2.5", "0.25", "1E-05").
std::string FormatStageFloat(float value);

/// What a builder refuses in a stage code of any content, so that building and stepping it stay bounded:
/// the lines after the first kMaxLines, and objects piled on one spot (more than kMaxOnOneSpot centred in
/// one kSpotSize square, the stage grid's cell). Authored stages hold at most a few hundred lines and two
/// objects in a cell. The worst a code can then ask for is measured in bench/stage_bounds_bench.cpp.
class StageCodeBounds {
public:
    /// How far from the origin, in x and in y, an object may be placed: far wider than any stage (shipped ones
    /// stay within 30 units), and near enough that the physics keeps a thousandth of a unit of precision and no
    /// ray or body arithmetic degenerates (a 12-unit aim ray still moves its end point).
    static constexpr float kPlayableRange = 10000.0f;
    /// Whether x, y lies in the playable range.
    static bool Playable(float x, float y) {
        return x >= -kPlayableRange && x <= kPlayableRange && y >= -kPlayableRange && y <= kPlayableRange;
    }
    static constexpr size_t kMaxLines = 2000;
    static constexpr int kMaxOnOneSpot = 4;
    static constexpr float kSpotSize = 1.0f;

    /// The first kMaxLines lines of the code (SplitStageLines: views into `source`), with the log line when there
    /// are more.
    static std::vector<std::string_view> Lines(const TextResource& source);
    /// The unit square an object at x, y is counted on (squares far beyond any stage share the edge ones).
    static long long SpotOf(float x, float y);
    /// Whether one more object may be placed at x, y; false with the log line for `lineNumber`.
    bool Admit(const TextResource& source, int lineNumber, float x, float y);
    /// Makes room for `count` objects, so admitting them does not regrow the table.
    void Expect(size_t count);

private:
    // Objects counted per square: an open-addressing table of (square, count), a count of 0 marking a free
    // slot (a square is entered only to be counted).
    std::vector<std::pair<long long, int>> onSpot_;
    size_t squares_ = 0;
    int& CountAt(long long square);
    void Regrow(size_t slots);
};

/// Reports a stage-code problem: the debug log line, and the same on stderr with the file and line.
void ReportStageCodeError(const TextResource& source, int lineNumber, const std::string& message);

}  // namespace swapshot
