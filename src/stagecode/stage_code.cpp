#include "stagecode/stage_code.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>

#include "engine/log.h"

namespace swapshot {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ' ', or one of \t \n \v \f \r (consecutive codes).
bool IsSpace(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t'; }

// Called for every field of every stage line.
[[gnu::always_inline]] inline std::string_view Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a])) ++a;
    while (b > a && IsSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}
}  // namespace

std::vector<std::string_view> SplitStageLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::optional<int> ParseStageInt(std::string_view field) {
    // The usual field: up to nine digits and nothing else.
    if (!field.empty() && field.size() <= 9) {
        int v = 0;
        size_t k = 0;
        for (; k < field.size() && IsDigit(field[k]); ++k) v = v * 10 + (field[k] - '0');
        if (k == field.size()) return v;
    }
    std::string_view t = Trim(field);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty() || (t[0] == '-' && t.size() == 1)) return std::nullopt;
    // Digits only after the sign, read straight: a stage's lines hold thousands of these.
    const bool negative = t[0] == '-';
    long long v = 0;
    for (size_t k = negative ? 1 : 0; k < t.size(); ++k) {
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
        v = v * 10 + (t[k] - '0');
        if (v > 1LL + std::numeric_limits<int>::max()) return std::nullopt;  // out of range (so is any longer)
    }
    if (negative) v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

namespace {

// Reads text already checked to be plain decimal (sign, digits, point, exponent) to the nearest float; none when
// the value is out of range (infinite, or a non-zero value that becomes zero).
std::optional<float> ReadCheckedFloat(std::string_view t) {
#if defined(__cpp_lib_to_chars)
    float v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
#else
    // Standard libraries without floating-point from_chars (libc++ 13, the web build): strtof rounds the same
    // text to the same float in the "C" locale the game runs in, and reports the same ranges with ERANGE.
    const std::string text(t);
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v) || (v == 0 && errno == ERANGE)) return std::nullopt;
    return v;
#endif
}

}  // namespace

std::optional<float> ParseStageFloat(std::string_view field) {
    std::string_view t = Trim(field);
    // Digits with an optional sign, point and exponent; nothing else (no "nan", "inf" or hex).
    const char* p = t.data();
    const char* const end = p + t.size();
    if (p == end) return std::nullopt;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    // The digits as one whole number (good while there are at most 18 of them) and how many follow the point.
    uint64_t mantissa = 0;
    const char* q = p;
    while (q != end && IsDigit(*q)) mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
    const long wholeDigits = q - p;
    long decimals = 0;
    if (q != end && *q == '.') {
        const char* first = ++q;
        while (q != end && IsDigit(*q)) mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
        decimals = q - first;
    }
    if (wholeDigits + decimals == 0) return std::nullopt;
    bool exponent = false;
    if (q != end && (*q == 'e' || *q == 'E')) {
        exponent = true;
        if (++q != end && (*q == '-' || *q == '+')) ++q;
        const char* first = q;
        while (q != end && IsDigit(*q)) ++q;
        if (q == first) return std::nullopt;
    }
    if (q != end) return std::nullopt;
    // A stage's usual "12.5": the whole number and the power of ten are both floats exactly, and one division
    // of exact floats rounds to the nearest float just as reading the text does.
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    if (!exponent && wholeDigits + decimals <= 18 && mantissa <= (1u << 24) && decimals <= 10) {
        const float v = static_cast<float>(mantissa) / kPowersOfTen[decimals];
        return negative ? -v : v;
    }
    if (t[0] == '+') t.remove_prefix(1);
    return ReadCheckedFloat(t);
}

std::optional<int> StageLineKey(std::string_view line) { return ParseStageInt(line.substr(0, line.find(' '))); }

std::vector<std::string_view> SplitStageFields(std::string_view line) {
    std::vector<std::string_view> fields;
    fields.reserve(8);  // a stage line's four fields and its status values, in one allocation
    size_t start = 0;
    for (size_t sp; (sp = line.find(' ', start)) != std::string_view::npos; start = sp + 1)
        fields.push_back(line.substr(start, sp - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::optional<LayoutLine> ParseLayoutLine(std::string_view line, size_t catalogueSize) {
    const std::vector<std::string_view> fields = SplitStageFields(line);
    if (fields.size() < 3) return std::nullopt;
    const auto index = ParseStageInt(fields[0]);
    const auto x = ParseStageFloat(fields[1]);
    const auto y = ParseStageFloat(fields[2]);
    if (!index || !x || !y || *index < 0 || static_cast<size_t>(*index) >= catalogueSize ||
        !StageCodeBounds::Playable(*x, *y))
        return std::nullopt;
    return LayoutLine{*index, *x, *y};
}

bool ParseStageLine(std::string_view line, StageCodeLine& out, std::string& error) {
    // The fields as SplitStageFields gives them, read one at a time (a stage is built from thousands of lines).
    size_t start = 0;
    bool more = true;
    auto next = [&] {
        // Fields are a few characters long: a plain scan beats a call to find.
        size_t sp = start;
        while (sp < line.size() && line[sp] != ' ') ++sp;
        more = sp < line.size();
        const std::string_view field = line.substr(start, sp - start);
        start = more ? sp + 1 : line.size();
        return field;
    };
    std::string_view fields[4];
    size_t count = 0;
    while (count < 4 && more) fields[count++] = next();
    if (count < 4) {
        error = "a line needs at least 4 fields, found " + std::to_string(count);
        return false;
    }
    auto index = ParseStageInt(fields[0]);
    auto x = ParseStageFloat(fields[1]);
    auto y = ParseStageFloat(fields[2]);
    auto group = ParseStageInt(fields[3]);
    if (!index) return error = "object index \"" + std::string(fields[0]) + "\" is not an integer", false;
    if (!x) return error = "x \"" + std::string(fields[1]) + "\" is not a number", false;
    if (!y) return error = "y \"" + std::string(fields[2]) + "\" is not a number", false;
    if (!group) return error = "group id \"" + std::string(fields[3]) + "\" is not an integer", false;
    out.objectIndex = *index;
    out.x = *x;
    out.y = *y;
    out.groupID = *group;
    out.status.clear();
    while (more) {
        const std::string_view field = next();
        auto v = ParseStageInt(field);
        if (!v) return error = "status value \"" + std::string(field) + "\" is not an integer", false;
        out.status.push_back(*v);
    }
    return true;
}

std::string FormatStageFloat(float value) {
    if (value == 0) return "0";
    // %G chooses between the two forms from the value already rounded to seven digits, so 0.0001f (a hair
    // below 1E-04 as a float) stays "0.0001"; it also drops trailing zeros and writes two exponent digits.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    return buffer;
}

std::vector<std::string_view> StageCodeBounds::Lines(const TextResource& source) {
    const std::string_view text = source.text;
    const size_t count = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    if (count <= kMaxLines) return SplitStageLines(text);
    ReportStageCodeError(source, static_cast<int>(kMaxLines) + 1,
                         "refused: a stage code holds at most " + std::to_string(kMaxLines) + " lines; the last " +
                             std::to_string(count - kMaxLines) + " are not built");
    // Split only what is built: a text of line feeds alone would otherwise make millions of lines.
    size_t end = 0;
    for (size_t n = 0; n < kMaxLines; ++n) end = text.find('\n', end) + 1;
    return SplitStageLines(text.substr(0, end - 1));
}

long long StageCodeBounds::SpotOf(float x, float y) {
    // Squares are counted in a range far wider than any stage; beyond it everything shares the edge squares.
    auto square = [](float v) {
        return static_cast<long long>(std::floor(std::clamp(v / kSpotSize, -1.0e6f, 1.0e6f)));
    };
    return square(x) * 4000003LL + square(y);
}

bool StageCodeBounds::Admit(const TextResource& source, int lineNumber, float x, float y) {
    int& count = CountAt(SpotOf(x, y));
    if (count >= kMaxOnOneSpot) {
        // One line per spot: a pile of thousands says so once.
        if (count++ == kMaxOnOneSpot)
            ReportStageCodeError(source, lineNumber,
                                 "refused: more than " + std::to_string(kMaxOnOneSpot) +
                                     " objects piled on one spot (" + FormatStageFloat(x) + ", " + FormatStageFloat(y) +
                                     "); this one and any more there are not built");
        return false;
    }
    ++count;
    return true;
}

void StageCodeBounds::Expect(size_t count) {
    size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    if (slots > onSpot_.size()) Regrow(slots);
}

void StageCodeBounds::Regrow(size_t slots) {
    std::vector<std::pair<long long, int>> old;
    old.swap(onSpot_);
    onSpot_.assign(slots, {0, 0});
    squares_ = 0;
    for (const auto& [square, count] : old)
        if (count) CountAt(square) = count;
}

int& StageCodeBounds::CountAt(long long square) {
    if (2 * (squares_ + 1) > onSpot_.size()) Regrow(std::max<size_t>(16, 2 * onSpot_.size()));
    const size_t mask = onSpot_.size() - 1;
    for (size_t i = static_cast<size_t>(square * 0x9E3779B97F4A7C15ULL) >> 7 & mask;; i = (i + 1) & mask) {
        auto& slot = onSpot_[i];
        if (slot.second == 0) {
            slot.first = square;
            ++squares_;
            return slot.second;
        }
        if (slot.first == square) return slot.second;
    }
}

void ReportStageCodeError(const TextResource& source, int lineNumber, const std::string& message) {
    engine::Log::Write("DecodeStage: line " + std::to_string(lineNumber) + ": " + message);
    std::cerr << (source.name.empty() ? std::string("stage code") : source.name) << ":" << lineNumber << ": " << message
              << "\n";
}

}  // namespace swapshot
