#include "engine/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/page.h"
#include "engine/storage_sync.h"
#include "engine/text_file.h"

namespace engine {

namespace {

using nlohmann::json;

const char* const kFileName = "prefs.json";

// Makes a rename or a new file in the folder survive a power cut; some file systems refuse, which is harmless.
int SyncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    close(fd);
    return err;
}

// Writes text to path so that a reader sees either the old file or the whole new one, never a mix:
// a temporary file beside it, flushed and synced, renamed over it, then the folder synced. Returns errno or 0.
int ReplaceFile(const std::string& folder, const std::string& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return ec.value();

    // A name of this writer's own: two copies of the game, or two writes of one, never share a temporary file.
    static unsigned long long written = 0;
    const std::string temporary =
        path + "." + std::to_string(static_cast<long long>(getpid())) + "-" + std::to_string(++written) + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wxe");
    if (!file) return errno;
    int err = 0;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) err = errno ? errno : EIO;
    if (!err && std::fflush(file) != 0) err = errno;
    if (!err && fsync(fileno(file)) != 0) err = errno;
    if (std::fclose(file) != 0 && !err) err = errno;
    if (!err && std::rename(temporary.c_str(), path.c_str()) != 0) err = errno;
    if (err) {
        unlink(temporary.c_str());
        return err;
    }
    return SyncFolder(folder);
}

bool PathExists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

const char* TypeName(const std::variant<int, float, std::string>& value) {
    switch (value.index()) {
        case 0:
            return "int";
        case 1:
            return "float";
        default:
            return "string";
    }
}

}  // namespace

Preferences::Preferences() = default;

Preferences::~Preferences() {
    writer_.reset();
    Unlock();
}

void Preferences::SaveInBackground(bool on) {
    UseBackgroundWriter(writer_, on, [this](int err, const std::string& path) { Written(err, path); });
}

void Preferences::Flush() {
    ReportWrites(writer_.get(), true, [this](int err, const std::string& path) { Written(err, path); });
}

void Preferences::Written(int err, const std::string& path) {
    lastWriteFailed_ = err != 0;
    if (err) {
        NoteSaveFailure();
        Log::Write("Preferences: could not save " + path + ": " + std::strerror(err));
    }
}

void Preferences::Reset() {
    Flush();
    Unlock();
    values_.clear();
    lastWriteFailed_ = false;
    damagedFileInPlace_ = false;
    savingOff_ = false;
    saveFailed_ = false;
    reportedKeys_.clear();
}

bool Preferences::Open(const std::string& dataDir) {
    Reset();
    folder_ = dataDir.empty() ? "." : dataDir;
    path_ = (std::filesystem::path(folder_) / kFileName).string();
    // A folder not made yet is locked when the first save makes it.
    struct stat info;
    if (stat(folder_.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) LockFolder();
    return Load();
}

void Preferences::OpenInMemory() {
    Reset();
    folder_.clear();
    path_.clear();
}

void Preferences::Unlock() {
    if (lockFd_ >= 0) close(lockFd_);
    lockFd_ = -1;
}

bool Preferences::LockFolder() {
    if (lockFd_ >= 0) return true;
#ifdef __EMSCRIPTEN__
    // In a browser every tab has its own copy of the folder, which flock cannot see: the page lets one tab write.
    if (PageWritesSaves()) return true;
#else
    const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened cannot be shared either; saving reports its own error.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        return true;
    }
    const int err = errno;
    close(fd);
    // Locks the folder's file system does not keep cannot tell copies apart: go on as before.
    if (err != EWOULDBLOCK) return true;
#endif
    savingOff_ = true;
    const std::string line = "Preferences: another copy of the game is using " + folder_ +
                             "; this copy runs with saving off, so its progress is not kept";
    Log::Write(line);
    std::fprintf(stderr, "swapshot: %s\n", line.c_str());
    return false;
}

bool Preferences::Load() {
    // A temporary file left by a process killed mid-save was never committed: the real file is still whole.
    RemoveLeftoverTemporaries("");

    std::string text;
    bool missing = false;
    const std::string problem = ReadTextFile(path_, text, &missing);
    // No file, or no folder where the data folder should be: nothing to read and nothing to keep safe.
    if (missing) return true;
    if (!problem.empty()) return SetAside(problem);
    if (text.empty()) return SetAside("empty file");

    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& e) {
        return SetAside(std::string("not valid JSON: ") + e.what());
    }
    if (!document.is_object()) return SetAside(std::string("top level is ") + document.type_name() + ", not an object");

    std::map<std::string, Value> loaded;
    for (const auto& [key, entry] : document.items()) {
        const std::string where = "key \"" + key + "\"";
        if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string())
            return SetAside(where + " is not a {\"type\", \"value\"} object");
        const std::string type = entry["type"].get<std::string>();
        const json& value = entry["value"];
        if (type == "int") {
            bool fits = value.is_number_unsigned()
                            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                        : value.is_number_integer() ? value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                                          value.get<std::int64_t>() <= std::numeric_limits<int>::max()
                                                    : false;
            if (!fits) return SetAside(where + " has type int but its value is " + value.dump());
            loaded[key] = static_cast<int>(value.get<std::int64_t>());
        } else if (type == "float") {
            float number = value.is_number() ? static_cast<float>(value.get<double>()) : NAN;
            if (!std::isfinite(number)) return SetAside(where + " has type float but its value is " + value.dump());
            loaded[key] = number;
        } else if (type == "string") {
            if (!value.is_string()) return SetAside(where + " has type string but its value is " + value.dump());
            loaded[key] = value.get<std::string>();
        } else {
            return SetAside(where + " has unknown type \"" + type + "\"");
        }
    }
    values_ = std::move(loaded);
    return true;
}

bool Preferences::SetAside(const std::string& reason) {
    if (savingOff_) {
        // The copy holding the folder decides what happens to its file.
        Log::Write("Preferences: " + path_ + " is damaged (" + reason + "); starting from defaults");
        return false;
    }
    std::string aside;
    int err = MoveDamagedFile(aside);
    if (err == 0) {
        Log::Write("Preferences: " + path_ + " is damaged (" + reason + "); set aside as " + aside +
                   ", starting from defaults");
    } else {
        // Leave it where it is; every save tries again to move it first, so the player's file is never overwritten.
        damagedFileInPlace_ = true;
        Log::Write("Preferences: " + path_ + " is damaged (" + reason +
                   ") and could not be set aside: " + std::strerror(err) + "; starting from defaults");
    }
    return false;
}

int Preferences::MoveDamagedFile(std::string& aside) {
    const std::string base = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    aside = base;
    for (int counter = 1; PathExists(aside); ++counter) aside = base + "-" + std::to_string(counter);
    if (std::rename(path_.c_str(), aside.c_str()) != 0) return errno;
    SyncFolder(folder_);
    return 0;
}

void Preferences::Save() {
    if (path_.empty() || savingOff_) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (!LockFolder()) return;
    if (damagedFileInPlace_) {
        std::string aside;
        int err = MoveDamagedFile(aside);
        if (err) {
            lastWriteFailed_ = true;
            Log::Write("Preferences: could not save " + path_ + ": " + std::strerror(err));
            return;
        }
        damagedFileInPlace_ = false;
        Log::Write("Preferences: damaged " + path_ + " set aside as " + aside);
    }

    json document = json::object();
    for (const auto& [key, value] : values_) {
        json entry = {{"type", TypeName(value)}};
        std::visit([&entry](const auto& v) { entry["value"] = v; }, value);
        document[key] = std::move(entry);
    }
    // Replacing stray bytes of a non-UTF-8 string keeps the file readable instead of losing every key.
    const std::string text = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

    if (writer_) {
        ReportWrites(writer_.get(), false, [this](int err, const std::string& path) { Written(err, path); });
        writer_->Replace(folder_, path_, text);
        return;
    }
    const int err = ReplaceFile(folder_, path_, text);
    if (!err) SyncStorage();
    Written(err, path_);
}

int Preferences::RemoveLeftoverTemporaries(const std::string& subfolder) const {
    // Only the copy that holds the folder writes there; another copy's files are none of its business.
    if (path_.empty() || savingOff_) return 0;
    const std::filesystem::path folder =
        subfolder.empty() ? std::filesystem::path(folder_) : folder_ / std::filesystem::path(subfolder);
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.ends_with(".tmp") && entry.is_regular_file(ec) && unlink(entry.path().c_str()) == 0)
            ++removed;
    }
    return removed;
}

bool Preferences::SaveFailed() const { return saveFailed_; }

void Preferences::NoteSaveFailure() { saveFailed_ = true; }

void Preferences::Store(const std::string& key, Value value) {
    auto found = values_.find(key);
    // An unchanged value needs no disk write, unless the disk is known to be behind memory.
    if (found != values_.end() && found->second == value && !lastWriteFailed_ && !damagedFileInPlace_) return;
    values_[key] = std::move(value);
    Save();
}

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    if (const int* value = std::get_if<int>(&found->second)) return *value;
    // 25.0 stored as a float is still 25.
    if (const float* value = std::get_if<float>(&found->second))
        if (std::trunc(*value) == *value && *value >= -2147483648.0f && *value < 2147483648.0f)
            return static_cast<int>(*value);
    WrongType(key, "int");
    return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    if (const float* value = std::get_if<float>(&found->second)) return *value;
    // Every int up to 2^24 is exactly a float.
    if (const int* value = std::get_if<int>(&found->second))
        if (*value >= -(1 << 24) && *value <= (1 << 24)) return static_cast<float>(*value);
    WrongType(key, "float");
    return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto found = values_.find(key);
    if (found == values_.end()) return defaultValue;
    if (const std::string* value = std::get_if<std::string>(&found->second)) return *value;
    WrongType(key, "string");
    return defaultValue;
}

void Preferences::WrongType(const std::string& key, const char* wanted) const {
    if (!reportedKeys_.insert(key).second) return;
    const Value& value = values_.at(key);
    std::string shown;
    std::visit([&](const auto& v) { shown = json(v).dump(-1, ' ', false, json::error_handler_t::replace); }, value);
    std::string line = "Preferences: key \"" + key + "\" holds " + TypeName(value) + " " + shown +
                       " where the game reads " + (std::string(wanted) == "int" ? "an " : "a ") + wanted +
                       "; the default is used";
    // A copy of the file as it is keeps the value, whatever the game writes over it next.
    std::string aside;
    if (!path_.empty() && !savingOff_ && PathExists(path_) && CopyAside(aside) == 0)
        line += " and " + path_ + " is kept as " + aside;
    Log::Write(line);
}

int Preferences::CopyAside(std::string& aside) const {
    const std::string base = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    aside = base;
    for (int counter = 1; PathExists(aside); ++counter) aside = base + "-" + std::to_string(counter);
    std::string text;
    if (!ReadTextFile(path_, text).empty()) return EIO;
    return ReplaceFile(folder_, aside, text);
}

bool Preferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::SetInt(const std::string& key, int value) { Store(key, value); }

void Preferences::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity; writing one would turn the whole file unreadable.
    if (!std::isfinite(value)) {
        Log::Write("Preferences: refused a non-finite float for \"" + key + "\"");
        return;
    }
    Store(key, value);
}

void Preferences::SetString(const std::string& key, const std::string& value) { Store(key, value); }

void Preferences::DeleteKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    Save();
}

void Preferences::DeleteAll() {
    if (values_.empty() && !lastWriteFailed_) return;
    values_.clear();
    Save();
}

template <class J>
J Preferences::ToJson() const {
    static_assert(std::is_same_v<J, nlohmann::json>, "the engine's JSON is nlohmann::json");
    json plain = json::object();
    for (const auto& entry : values_) {
        const std::string& key = entry.first;
        std::visit([&](const auto& v) { plain[key] = v; }, entry.second);
    }
    return plain;
}
template nlohmann::json Preferences::ToJson<nlohmann::json>() const;

Preferences& Prefs() {
    static Preferences store;
    return store;
}

int ReplaceFileAtomically(const std::string& folder, const std::string& path, const std::string& text) {
    const int err = ReplaceFile(folder, path, text);
    if (!err) SyncStorage();
    return err;
}

}  // namespace engine
