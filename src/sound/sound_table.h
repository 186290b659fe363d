#pragma once
// What the music table and the sound-effect table share: reading the table file once per run, and the
// rule that the first entry of a name wins.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace swapshot {

/// Fills `clips` and `volumes` from `entries` in order; an entry whose name is already there is skipped.
template <class Entry>
void IndexFirstOfEachName(const std::vector<Entry>& entries, std::string Entry::*name,
                          std::map<std::string, std::shared_ptr<engine::AudioClip>>& clips,
                          std::map<std::string, float>& volumes) {
    clips.clear();
    volumes.clear();
    for (const Entry& entry : entries) {
        if (clips.count(entry.*name)) continue;
        clips[entry.*name] = entry.audioClip;
        volumes[entry.*name] = entry.volume;
    }
}

/// Reads a table at a resource path into `Data` (its `source` list, then Rebuild), once per file and run.
/// Null with `error` set, or with a log line when `error` is null.
template <class Data, class Entry>
std::shared_ptr<Data> LoadSoundData(const std::string& path, const char* listKey, const char* nameKey,
                                    std::vector<Entry> Data::*source, std::string* error) {
    static std::map<std::string, std::shared_ptr<Data>> cache;
    const std::string file = engine::Resources::PathOf(path + ".json");
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    engine::SoundTable table = engine::LoadSoundTable(file, engine::Resources::root(), listKey, nameKey);
    if (!table.ok()) {
        if (error)
            *error = table.error;
        else
            engine::Log::Write(table.error);
        return nullptr;
    }
    auto data = std::make_shared<Data>();
    for (auto& e : table.entries) ((*data).*source).push_back({e.name, e.clip, e.volume});
    data->Rebuild();
    return cache[file] = data;
}

}  // namespace swapshot
