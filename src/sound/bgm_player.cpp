#include "sound/bgm_player.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "sound/sound_table.h"

namespace swapshot {

void BGMData::Rebuild() { IndexFirstOfEachName(BGMsource, &BGM::BGMname, BGMList, BGMVolumeList); }

std::shared_ptr<BGMData> LoadBGMData(const std::string& path, std::string* error) {
    // Music is compiled once per run; scenes that bring their own music object reuse it.
    return LoadSoundData(path, "BGMsource", "BGMname", &BGMData::BGMsource, error);
}

bool BGMPlayer::Lookup(const std::string& keyname, std::shared_ptr<engine::AudioClip>& clip, float& volume) {
    if (!BGM_Data || !BGM_Data->BGMList.count(keyname)) {
        engine::Log::Write("KeyNotFoundException: no music named \"" + keyname + "\"");
        return false;
    }
    clip = BGM_Data->BGMList[keyname];
    volume = BGM_Data->BGMVolumeList[keyname];
    return true;
}

void BGMPlayer::PlayBGM(const std::string& keyname) {
    engine::AudioSource* channel = audioSource.get();
    if (!channel || channel->isPlaying()) return;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 0;
    if (!Lookup(keyname, clip, volume)) return;
    channel->SetClip(clip);
    channel->Play();
    channel->SetVolume(volume * engine::Prefs().GetFloat("BGMVolume", 1.0f));
    maxVolume = channel->volume();
}

void BGMPlayer::FadeinBGM(const std::string& keyname, float pertime) {
    engine::AudioSource* channel = audioSource.get();
    if (!channel) return;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 0;
    if (!Lookup(keyname, clip, volume)) return;
    if (channel->clip() != clip) {
        channel->SetClip(clip);
        channel->Play();
    }
    maxVolume = volume * engine::Prefs().GetFloat("BGMVolume", 1.0f);
    Fadeoutflag = false;
    channel->SetVolume(0);
    Fadeinflag = true;
    fadeintime = pertime;
}

void BGMPlayer::FadeoutBGM(float pertime) {
    Fadeinflag = false;
    Fadeoutflag = true;
    fadeouttime = pertime;
}

void BGMPlayer::ChangeVolume() {
    engine::AudioSource* channel = audioSource.get();
    if (!channel || !channel->clip() || !BGM_Data) return;
    auto it = BGM_Data->BGMVolumeList.find(channel->clip()->name);
    if (it == BGM_Data->BGMVolumeList.end()) return;
    channel->SetVolume(it->second * engine::Prefs().GetFloat("BGMVolume", 1.0f));
}

void BGMPlayer::StopBGM() {
    if (auto* channel = audioSource.get()) channel->Stop();
}

void BGMPlayer::ResetBGM() {
    if (auto* channel = audioSource.get()) channel->SetClip(nullptr);
}

bool BGMPlayer::IsPlaying() {
    auto* channel = audioSource.get();
    return channel && channel->isPlaying();
}

float BGMPlayer::GetBGMVolume() {
    auto* channel = audioSource.get();
    return channel ? channel->volume() : 0.0f;
}

void BGMPlayer::SetBGMVolume(float volume) {
    if (auto* channel = audioSource.get()) channel->SetVolume(volume);
}

std::string BGMPlayer::CurrentName() {
    auto* channel = audioSource.get();
    return channel && channel->clip() ? channel->clip()->name : "";
}

void BGMPlayer::StepFades() {
    engine::AudioSource* channel = audioSource.get();
    if (!channel) return;
    if (Fadeoutflag) {
        if (channel->volume() <= 0) {
            channel->SetVolume(0);
            channel->Stop();
            Fadeoutflag = false;
            ResetBGM();
        } else {
            channel->SetVolume(channel->volume() - fadeouttime);
        }
    }
    if (Fadeinflag) {
        if (channel->volume() >= maxVolume) {
            channel->SetVolume(maxVolume);
            Fadeinflag = false;
        } else {
            channel->SetVolume(channel->volume() + fadeintime);
        }
    }
}

void BGMPlayer::ResetState() {
    audioSource.reset();
    BGM_Data.reset();
    Fadeoutflag = Fadeinflag = false;
    maxVolume = fadeouttime = fadeintime = 0;
}

}  // namespace swapshot
