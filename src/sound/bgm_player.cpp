/*
 * Plays one piece of music at a time through a channel shared by the whole run. BGMSourceScript
 * must supply the channel and table before anything can sound. A play or fade-in request looks up
 * the clip and scales its table volume by the BGMVolume preference. Fade requests leave flags and
 * step sizes behind for StepFades, which moves the volume a little on each call until the goal is
 * reached.
 */
#include "sound/bgm_player.h"

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/run_state.h"
#include "engine/world.h"
#include "sound/sound_table.h"

namespace swapshot {

namespace {
// The music's state for the whole run.
struct MusicState {
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<BGMData> BGM_Data;
    bool Fadeoutflag = false;
    bool Fadeinflag = false;
    // Where a fade-in stops: table volume times the preference, as it stood when the piece was
    // requested.
    float maxVolume = 0;
    // Volume taken off at each StepFades call, not a duration; fadeintime is likewise the amount
    // added.
    float fadeouttime = 0;
    float fadeintime = 0;
};
MusicState& Music() { return engine::RunState<MusicState>(); }
}  // namespace

void BGMData::Rebuild() { IndexFirstOfEachName(BGMsource, &BGM::BGMname, BGMList, BGMVolumeList); }

std::shared_ptr<BGMData> LoadBGMData(const std::string& path, std::string* error) {
    // Music is compiled once per run; scenes that bring their own music object reuse it.
    return LoadSoundData(path, "BGMsource", "BGMname", &BGMData::BGMsource, error);
}

bool BGMPlayer::Lookup(const std::string& keyname, std::shared_ptr<engine::AudioClip>& clip, float& volume) {
    if (!Music().BGM_Data || !Music().BGM_Data->BGMList.count(keyname)) {
        engine::Log::Write("KeyNotFoundException: no music named \"" + keyname + "\"");
        return false;
    }
    clip = Music().BGM_Data->BGMList[keyname];
    volume = Music().BGM_Data->BGMVolumeList[keyname];
    return true;
}

// Ignored while the channel is playing, even for another name; FadeinBGM is the call that switches
// pieces.
void BGMPlayer::PlayBGM(const std::string& keyname) {
    engine::AudioSource* channel = Music().audioSource.get();
    if (!channel || channel->isPlaying()) return;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 0;
    if (!Lookup(keyname, clip, volume)) return;
    channel->SetClip(clip);
    channel->Play();
    channel->SetVolume(volume * engine::Prefs().GetFloat("BGMVolume", 1.0f));
    Music().maxVolume = channel->volume();
}

void BGMPlayer::FadeinBGM(const std::string& keyname, float pertime) {
    engine::AudioSource* channel = Music().audioSource.get();
    if (!channel) return;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 0;
    if (!Lookup(keyname, clip, volume)) return;
    // A piece already on the channel carries on from where it is, and only its volume starts again
    // from 0.
    if (channel->clip() != clip) {
        channel->SetClip(clip);
        channel->Play();
    }
    Music().maxVolume = volume * engine::Prefs().GetFloat("BGMVolume", 1.0f);
    // A fade-out still running would pull the volume down in the same step that the fade-in raises
    // it.
    Music().Fadeoutflag = false;
    channel->SetVolume(0);
    Music().Fadeinflag = true;
    Music().fadeintime = pertime;
}

void BGMPlayer::FadeoutBGM(float pertime) {
    Music().Fadeinflag = false;
    Music().Fadeoutflag = true;
    Music().fadeouttime = pertime;
}

// Applies a changed preference to the current piece at once. The table is searched by the clip's
// own name, and without a match the volume stays as it is.
void BGMPlayer::ChangeVolume() {
    engine::AudioSource* channel = Music().audioSource.get();
    if (!channel || !channel->clip() || !Music().BGM_Data) return;
    auto it = Music().BGM_Data->BGMVolumeList.find(channel->clip()->name);
    if (it == Music().BGM_Data->BGMVolumeList.end()) return;
    channel->SetVolume(it->second * engine::Prefs().GetFloat("BGMVolume", 1.0f));
}

void BGMPlayer::StopBGM() {
    if (auto* channel = Music().audioSource.get()) channel->Stop();
}

void BGMPlayer::ResetBGM() {
    if (auto* channel = Music().audioSource.get()) channel->SetClip(nullptr);
}

bool BGMPlayer::IsPlaying() {
    auto* channel = Music().audioSource.get();
    return channel && channel->isPlaying();
}

float BGMPlayer::GetBGMVolume() {
    auto* channel = Music().audioSource.get();
    return channel ? channel->volume() : 0.0f;
}

void BGMPlayer::SetBGMVolume(float volume) {
    if (auto* channel = Music().audioSource.get()) channel->SetVolume(volume);
}

std::string BGMPlayer::CurrentName() {
    auto* channel = Music().audioSource.get();
    return channel && channel->clip() ? channel->clip()->name : "";
}

void BGMPlayer::StepFades() {
    engine::AudioSource* channel = Music().audioSource.get();
    if (!channel) return;
    if (Music().Fadeoutflag) {
        // The stop comes one call after the volume runs out: from 0.5 by 0.2 it is lowered three
        // times, and the fourth call ends the fade.
        if (channel->volume() <= 0) {
            channel->SetVolume(0);
            channel->Stop();
            Music().Fadeoutflag = false;
            // With the clip gone, a later FadeinBGM of the same piece sees a different clip and
            // starts it playing.
            ResetBGM();
        } else {
            channel->SetVolume(channel->volume() - Music().fadeouttime);
        }
    }
    if (Music().Fadeinflag) {
        // The last step may overshoot and is trimmed on the next call: up to 0.5 by 0.2 gives 0.2,
        // 0.4, 0.6, then 0.5.
        if (channel->volume() >= Music().maxVolume) {
            channel->SetVolume(Music().maxVolume);
            Music().Fadeinflag = false;
        } else {
            channel->SetVolume(channel->volume() + Music().fadeintime);
        }
    }
}

void BGMPlayer::SetAudioSource(engine::AudioSource* source) { Music().audioSource = source; }
engine::AudioSource* BGMPlayer::GetAudioSource() { return Music().audioSource.get(); }
void BGMPlayer::SetBGM(std::shared_ptr<BGMData> data) { Music().BGM_Data = std::move(data); }
const BGMData* BGMPlayer::GetBGM() { return Music().BGM_Data.get(); }
float BGMPlayer::GetMaxVolume() { return Music().maxVolume; }
float BGMPlayer::GetFadeoutBGMtime() { return Music().fadeouttime; }
float BGMPlayer::GetFadeinBGMtime() { return Music().fadeintime; }
bool BGMPlayer::IsFadeinBGM() { return Music().Fadeinflag; }
// Sets the flag alone, so the fade runs with the step and maximum left by earlier calls.
void BGMPlayer::SetFadeinBGM(bool flag) { Music().Fadeinflag = flag; }
bool BGMPlayer::IsFadeoutBGM() { return Music().Fadeoutflag; }
void BGMPlayer::SetFadeoutBGM(bool flag) { Music().Fadeoutflag = flag; }

}  // namespace swapshot
