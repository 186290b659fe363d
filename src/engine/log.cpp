#include "engine/log.h"

#include <cstdio>

namespace engine {

namespace {

// Function-local statics, so a line written during static initialisation of another file still lands.
std::vector<std::string>& Storage() {
    static std::vector<std::string> lines;
    return lines;
}

bool& EchoFlag() {
    static bool echo = false;
    return echo;
}

}  // namespace

void Log::Write(const std::string& line) {
    Storage().push_back(line);
    if (EchoFlag()) std::fprintf(stderr, "%s\n", line.c_str());
}

const std::vector<std::string>& Log::Lines() { return Storage(); }

void Log::Clear() { Storage().clear(); }

void Log::SetEcho(bool on) { EchoFlag() = on; }

}  // namespace engine
