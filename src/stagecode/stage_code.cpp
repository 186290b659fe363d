#include "stagecode/stage_code.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "engine/log.h"

namespace swapshot {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && IsSpace(s[a])) ++a;
    while (b > a && IsSpace(s[b - 1])) --b;
    return s.substr(a, b - a);
}
}  // namespace

std::vector<std::string> SplitStageLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    lines.push_back(text.substr(start));
    return lines;
}

std::optional<int> ParseStageInt(std::string_view field) {
    std::string_view t = Trim(field);
    if (!t.empty() && t[0] == '+') t.remove_prefix(1);
    if (t.empty() || (t[0] == '-' && t.size() == 1)) return std::nullopt;
    for (size_t k = t[0] == '-' ? 1 : 0; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;  // overflow included
    return v;
}

std::optional<float> ParseStageFloat(std::string_view field) {
    std::string_view t = Trim(field);
    if (t.empty()) return std::nullopt;
    // Digits with an optional sign, point and exponent; nothing else (no "nan", "inf" or hex).
    size_t i = 0;
    if (t[i] == '-' || t[i] == '+') ++i;
    bool digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, digits = true;
    }
    if (!digits) return std::nullopt;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
        bool expDigits = false;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, expDigits = true;
        if (!expDigits) return std::nullopt;
    }
    if (i != t.size()) return std::nullopt;
    if (t[0] == '+') t.remove_prefix(1);
    float v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> StageLineKey(std::string_view line) { return ParseStageInt(line.substr(0, line.find(' '))); }

std::vector<std::string_view> SplitStageFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t sp; (sp = line.find(' ', start)) != std::string_view::npos; start = sp + 1)
        fields.push_back(line.substr(start, sp - start));
    fields.push_back(line.substr(start));
    return fields;
}

bool ParseStageLine(std::string_view line, StageCodeLine& out, std::string& error) {
    const std::vector<std::string_view> fields = SplitStageFields(line);
    if (fields.size() < 4) {
        error = "a line needs at least 4 fields, found " + std::to_string(fields.size());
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
    for (size_t i = 4; i < fields.size(); ++i) {
        auto v = ParseStageInt(fields[i]);
        if (!v) return error = "status value \"" + std::string(fields[i]) + "\" is not an integer", false;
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

void ReportStageCodeError(const TextResource& source, int lineNumber, const std::string& message) {
    engine::Log::Write("DecodeStage: line " + std::to_string(lineNumber) + ": " + message);
    std::cerr << (source.name.empty() ? std::string("stage code") : source.name) << ":" << lineNumber << ": " << message
              << "\n";
}

}  // namespace swapshot
