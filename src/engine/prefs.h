#pragma once
// The preference store: typed ints, floats and strings kept in one JSON file, prefs.json, in the data folder.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace engine {

class BackgroundFileWriter;  // the thread a store saves on (engine/file_writer.h)

/// A typed key-value store. Every change is written to disk at once, atomically and durably; nothing here throws.
///
/// On disk each key keeps its type, so an int read back is still an int:
///   {"Progress": {"type": "int", "value": 12}, "BGMVolume": {"type": "float", "value": 0.5}}
class Preferences {
public:
    Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;
    ~Preferences();

    /// Uses dataDir/prefs.json, reading it if present. Creates nothing on disk. Returns false when the file was
    /// there but unusable (it is then set aside as prefs.json.corrupt-<unixtime> and the store starts empty).
    /// The data folder is locked (flock) while the store uses it: a second store on a folder already held runs
    /// with saving off, says so on stderr and in the log, and never touches the folder's files.
    bool Open(const std::string& dataDir);
    /// Starts an empty store that never touches the disk.
    void OpenInMemory();

    /// The int stored under key (a whole float converts), or defaultValue when absent. A value of another type
    /// gives defaultValue with a log line, and a copy of the file is kept aside as for a damaged one.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    /// The float stored under key (an int up to 2^24 converts), or defaultValue as GetInt says.
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    /// The string stored under key, or defaultValue as GetInt says.
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    /// Whether key holds a value of any type.
    bool HasKey(const std::string& key) const;

    /// Stores an int under key (replacing any type) and saves the file.
    void SetInt(const std::string& key, int value);
    /// Stores a float under key and saves; a NaN or infinite value is refused with a log line.
    void SetFloat(const std::string& key, float value);
    /// Stores a string under key and saves the file.
    void SetString(const std::string& key, const std::string& value);
    /// Removes key and saves, when it was there.
    void DeleteKey(const std::string& key);
    /// Removes every key and saves.
    void DeleteAll();

    /// Whether another copy of the game holds the data folder, so nothing is saved.
    bool SavingOff() const { return savingOff_; }
    /// Whether the latest save failed; the values are then kept in memory only. Waits for a background write.
    bool LastWriteFailed() {
        Flush();
        return lastWriteFailed_;
    }
    /// Saves on a thread of the store's own from now on, so a change never waits for the disk: each save's text is
    /// made at once and written there, atomically and durably as ever, the latest text winning when saves come
    /// faster than the disk takes them. A failure is logged on the game's thread at the next change or Flush.
    /// Natively only (the browser build has no threads and saves at once).
    void SaveInBackground(bool on);
    /// Waits until every save made so far is on disk, and logs any that failed.
    void Flush();
    /// Whether any write to the data folder failed since Open: this store's, or one noted by another writer.
    bool SaveFailed() const;
    /// Notes that a file the game keeps in the data folder (a replay, an event) could not be written.
    void NoteSaveFailure();
    /// Removes the temporary files a writer killed mid-write left in the data folder, or in `subfolder` of it;
    /// only while this store holds the folder. Returns how many went.
    int RemoveLeftoverTemporaries(const std::string& subfolder) const;
    /// Plain {"key": value} form of every key, for the game's --dump. `J` is nlohmann::json: the caller
    /// includes <nlohmann/json.hpp> itself.
    template <class J>
    J ToJson() const;
    /// The file this store saves to; empty for an in-memory store.
    std::string Path() const { return path_; }
    /// The data folder the store lives in; empty for an in-memory store.
    std::string Folder() const { return path_.empty() ? std::string() : folder_; }

private:
    using Value = std::variant<int, float, std::string>;

    void Reset();
    bool LockFolder();
    void Unlock();
    void WrongType(const std::string& key, const char* wanted) const;
    int CopyAside(std::string& aside) const;
    void Store(const std::string& key, Value value);
    bool Load();
    bool SetAside(const std::string& reason);
    int MoveDamagedFile(std::string& aside);
    void Save();
    void Written(int err, const std::string& path);

    std::map<std::string, Value> values_;
    std::string folder_;
    std::string path_;
    bool lastWriteFailed_ = false;
    // A damaged file that could not be moved aside at Open: a save must move it first, never overwrite it.
    bool damagedFileInPlace_ = false;
    int lockFd_ = -1;
    bool savingOff_ = false;
    bool saveFailed_ = false;
    mutable std::set<std::string> reportedKeys_;    // keys of the wrong type already reported
    std::unique_ptr<BackgroundFileWriter> writer_;  // while saving in the background
};

/// Writes `text` to `path` in `folder` (created when missing) so that a reader sees either the old file or the
/// whole new one, never a mix, through a temporary file named for this process and write, and hands it to lasting
/// storage (SyncStorage: in a browser the copy to IndexedDB). Returns errno or 0.
int ReplaceFileAtomically(const std::string& folder, const std::string& path, const std::string& text);

/// The game's one preference store.
Preferences& Prefs();

}  // namespace engine
