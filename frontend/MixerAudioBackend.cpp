/*
 * Plays clips on SDL_mixer channels in two ranges: the low ones reserved for loops, the rest
 * shared by one-shots. Open must succeed before anything sounds, since clips are converted to the
 * rate and channel count the device reports then. Voices are kept by source id, and converted
 * clips by address with a weak pointer. The audio thread reads voices and samples owned here
 * through raw pointers, so a channel is halted before what it reads is freed.
 */
#include "frontend/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

// Called on the audio thread for each buffer of a looping channel. len is in bytes: 4096 bytes of
// stereo make 4096 / (2 * 2) = 1024 frames.
void FillFromVoice(int, void* stream, int len, void* voice)
{
    auto* v = static_cast<LoopVoice*>(voice);
    v->Fill(static_cast<int16_t*>(stream), len / (2 * v->Channels()));
}

// Full volume gives 1 * 0.5 * 128 = 64, so a channel stays at or below half of SDL_mixer's range.
int ToMixerVolume(float v)
{
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MixerAudioBackend::Headroom * MIX_MAX_VOLUME));
}

// Runs on the finished mix with gain 1 / 0.5 = 2, which undoes the Headroom factor in
// ToMixerVolume; len counts bytes, hence the halving.
void LimitMix(void*, Uint8* stream, int len)
{
    MixerAudioBackend::SoftLimit(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / 2, 1.0f / MixerAudioBackend::Headroom);
}

#if defined(__linux__) && !defined(__ANDROID__)
// The sound library under SDL's ALSA driver prints each step of a failed
// search for a sound card to stderr, eight lines that read like a crash on a
// machine with none. While the device is probed its error handler is swapped
// for one that says nothing; our one line says what happened. The library is
// reached through SDL's own loader, so nothing new is linked, and where it is
// not installed there is nothing to quieten.
void SayNothing(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsaWhileProbing {
public:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);

    QuietAlsaWhileProbing()
    {
        library_ = SDL_LoadObject("libasound.so.2");
        if (library_)
            set_ = reinterpret_cast<SetHandler>(SDL_LoadFunction(library_, "snd_lib_error_set_handler"));
        if (set_)
            set_(&SayNothing);
        SDL_ClearError();   // a missing library is not the device's error
    }
    // The handler is put back while the library is still loaded; after unloading, set_ would point
    // at code that may be gone.
    ~QuietAlsaWhileProbing()
    {
        if (set_)
            set_(nullptr);   // the library's own handler again
        if (library_)
            SDL_UnloadObject(library_);
    }
    QuietAlsaWhileProbing(const QuietAlsaWhileProbing&) = delete;
    QuietAlsaWhileProbing& operator=(const QuietAlsaWhileProbing&) = delete;

private:
    void* library_ = nullptr;
    SetHandler set_ = nullptr;
};
#else
struct QuietAlsaWhileProbing {};
#endif

} // namespace

MixerAudioBackend::MixerAudioBackend(LogSink log) : log_(std::move(log)) {}

void MixerAudioBackend::SoftLimit(int16_t* samples, size_t count, float gain)
{
    constexpr float knee = LimiterKnee;
    for (size_t i = 0; i < count; ++i) {
        const float x = static_cast<float>(samples[i]) / 32768.0f * gain;
        const float a = std::fabs(x);
        // The curve leaves the knee with slope 1, so there is no corner. A sample of 16384 at gain
        // 2 gives a = 1 and y = 0.7 + 0.3 * tanh(1), about 0.928, stored as roughly 30424.
        const float y = a <= knee ? a : knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
        // tanh can round to 1 for loud input, and 32768 does not fit in int16_t, so the peak is
        // held at 32767 on both sides.
        samples[i] = static_cast<int16_t>(std::lround(std::copysign(std::min(y, 32767.0f / 32768.0f), x) * 32768.0f));
    }
}

MixerAudioBackend::~MixerAudioBackend() { Close(); }

void MixerAudioBackend::Log(const std::string& line)
{
    if (log_)
        log_(line);
    else
        SDL_Log("%s", line.c_str());
}

bool MixerAudioBackend::Open()
{
    if (isOpen_)
        return true;
    const QuietAlsaWhileProbing quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("sound: no audio device (") + SDL_GetError() + "); playing silent");
        return false;
    }
    isAudioInit_ = true;
    // The rate and channel count may differ from what was asked; the sample format may not.
    if (Mix_OpenAudioDevice(Frequency, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        Log(std::string("sound: cannot open the audio device (") + Mix_GetError() + "); playing silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        isAudioInit_ = false;
        return false;
    }
    Uint16 format = 0;
    // Reads back what the device really uses; Convert and LoopVoice work from these values.
    Mix_QuerySpec(&frequency_, &format, &channels_);
    Mix_AllocateChannels(ChannelCount);
    // Channels 0 to 11 are now skipped when SDL_mixer picks a free channel itself, which leaves 12
    // to 31 for one-shots.
    Mix_ReserveChannels(LoopChannels);
    silence_.assign(static_cast<size_t>(2048) * channels_, 0);
    // The chunk points into silence_ without copying, so that vector must not be resized while the
    // device is open.
    silenceChunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()), static_cast<Uint32>(silence_.size() * 2));
    // The sample format is fixed above, so the limiter can take it as 16-bit.
    Mix_SetPostMix(LimitMix, nullptr);
    isOpen_ = true;
    // Applies a master volume that was set before the device was open.
    SetMasterVolume(master_);
    return true;
}

void MixerAudioBackend::Close()
{
    if (isOpen_) {
        // Halting first removes the channel effects, so no voice is filled after it is freed.
        Mix_HaltChannel(-1);
        voices_.clear();
        // The chunks borrow their samples from the entries, so they are freed before the entries
        // are cleared.
        for (auto& [ptr, c] : chunks_)
            Mix_FreeChunk(c.Chunk);
        chunks_.clear();
        Mix_FreeChunk(silenceChunk_);
        silenceChunk_ = nullptr;
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        isOpen_ = false;
    }
    if (isAudioInit_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        isAudioInit_ = false;
    }
}

std::vector<int16_t> MixerAudioBackend::Convert(const std::vector<int16_t>& mono, int clipRate, int deviceRate, int channels)
{
    channels = std::max(channels, 1);
    if (mono.empty() || clipRate <= 0 || deviceRate <= 0)
        return {};
    const double step = static_cast<double>(clipRate) / deviceRate;
    // Five samples at 22050 for a device at 44100 give a step of 0.5 and floor(4 / 0.5) + 1 = 9
    // frames, the last one exactly on the last sample.
    const size_t frames = static_cast<size_t>(std::floor(static_cast<double>(mono.size() - 1) / step)) + 1;
    std::vector<int16_t> out(frames * channels);
    for (size_t f = 0; f < frames; ++f) {
        const double pos = static_cast<double>(f) * step;
        const size_t i = std::min(static_cast<size_t>(pos), mono.size() - 1);
        const size_t j = std::min(i + 1, mono.size() - 1);
        const double frac = pos - static_cast<double>(i);
        const auto s = static_cast<int16_t>(std::lround(mono[i] + (mono[j] - mono[i]) * frac));
        for (int c = 0; c < channels; ++c)
            out[f * channels + c] = s;
    }
    return out;
}

void MixerAudioBackend::CollectClips()
{
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (it->second.Source.expired()) {
            Mix_FreeChunk(it->second.Chunk);   // halts any channel still playing it
            it = chunks_.erase(it);
        } else {
            ++it;
        }
    }
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const engine::AudioClipPtr& clip)
{
    if (!clip || clip->Samples.empty())
        return nullptr;
    // Sweeps on every 64th request. The caller holds the clip asked for, so a live entry of its
    // own is not swept.
    if (++playsSinceCollect_ >= 64) {
        playsSinceCollect_ = 0;
        CollectClips();
    }
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) {
        if (it->second.Source.lock() == clip)
            return it->second.Chunk;
        Mix_FreeChunk(it->second.Chunk);
        chunks_.erase(it);
    }
    ClipChunk c;
    c.Source = clip;
    c.Data = Convert(clip->Samples, clip->SampleRate, frequency_, channels_);
    if (c.Data.empty())
        return nullptr;
    c.Chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.Data.data()), static_cast<Uint32>(c.Data.size() * 2));
    if (!c.Chunk)
        return nullptr;
    // The vector's buffer does not move when the entry is moved into the map.
    return chunks_.emplace(clip.get(), std::move(c)).first->second.Chunk;
}

int MixerAudioBackend::FreeLoopChannel() const
{
    for (int ch = 0; ch < LoopChannels; ++ch) {
        bool used = Mix_Playing(ch) != 0;
        // A channel also counts as used while a looping voice holds it, whether or not it is
        // playing.
        for (const auto& [id, v] : voices_)
            used = used || (v.IsLoop && v.Channel == ch);
        if (!used)
            return ch;
    }
    return -1;
}

int MixerAudioBackend::PlayShared(Mix_Chunk* chunk)
{
    int ch = Mix_PlayChannel(-1, chunk, 0);
    if (ch < 0) {
        // Every shared channel is busy: the sound that started longest ago gives way.
        int oldest = Mix_GroupOldest(-1);
        if (oldest >= LoopChannels) {
            Mix_HaltChannel(oldest);
            ch = Mix_PlayChannel(oldest, chunk, 0);
        }
    }
    return ch;
}

void MixerAudioBackend::ApplyVolume(int channel, float volume)
{
    // Also takes the -1 that PlayShared returns when it got no channel.
    if (channel < 0 || channel >= ChannelCount)
        return;
    // Kept without the master factor so SetMasterVolume can work the product out again.
    channelVolume_[static_cast<size_t>(channel)] = volume;
    Mix_Volume(channel, ToMixerVolume(volume * master_));
}

void MixerAudioBackend::PlaySource(uint32_t source, const engine::AudioClipPtr& clip, float volume, float pitch, bool loop)
{
    if (!isOpen_)
        return;
    // Comes before the clip check, so an empty clip still silences the source, and a restarted
    // loop can get its old channel back.
    StopSource(source);
    if (!clip || clip->Samples.empty())
        return;
    Voice v;
    v.Volume = volume;
    v.IsLoop = loop;
    if (loop) {
        v.Channel = FreeLoopChannel();
        if (v.Channel < 0) {
            Log("sound: no free looping channel for " + clip->Name);
            return;
        }
        v.Loop = std::make_unique<LoopVoice>(clip->Samples, clip->SampleRate, frequency_, channels_);
        v.Loop->SetPitch(pitch);
        // The effect is in place before play starts, so the first buffer already holds the clip.
        // It keeps a raw pointer to the LoopVoice, which stays put on the heap when v is moved
        // into voices_.
        Mix_RegisterEffect(v.Channel, FillFromVoice, nullptr, v.Loop.get());
        ApplyVolume(v.Channel, volume);
        Mix_PlayChannel(v.Channel, silenceChunk_, -1);
    } else {
        v.Chunk = ChunkFor(clip);
        if (!v.Chunk)
            return;
        v.Channel = PlayShared(v.Chunk);
        if (v.Channel < 0)
            return;
        ApplyVolume(v.Channel, volume);
    }
    voices_[source] = std::move(v);
}

void MixerAudioBackend::StopSource(uint32_t source)
{
    auto it = voices_.find(source);
    if (it == voices_.end())
        return;
    const Voice& v = it->second;
    // A one-shot source's channel may already play something else.
    if (v.IsLoop || Mix_GetChunk(v.Channel) == v.Chunk)
        Mix_HaltChannel(v.Channel);
    // Erasing frees the LoopVoice, so it must follow the halt that ends the effect.
    voices_.erase(it);
}

void MixerAudioBackend::SetSourceVolume(uint32_t source, float volume)
{
    auto it = voices_.find(source);
    if (it == voices_.end())
        return;
    it->second.Volume = volume;
    if (it->second.IsLoop || Mix_GetChunk(it->second.Channel) == it->second.Chunk)
        ApplyVolume(it->second.Channel, volume);
}

void MixerAudioBackend::SetSourcePitch(uint32_t source, float pitch)
{
    auto it = voices_.find(source);
    if (it != voices_.end() && it->second.Loop)
        it->second.Loop->SetPitch(pitch);
}

// The source id is ignored and no voice is recorded, so one source can have several of these
// sounding at once.
void MixerAudioBackend::PlayOneShot(uint32_t, const engine::AudioClipPtr& clip, float volume)
{
    if (!isOpen_)
        return;
    if (Mix_Chunk* chunk = ChunkFor(clip)) {
        int ch = PlayShared(chunk);
        ApplyVolume(ch, volume);
    }
}

void MixerAudioBackend::SetMasterVolume(float volume)
{
    master_ = std::clamp(volume, 0.0f, 1.0f);
    if (!isOpen_)
        return;
    // Source volume 0.8 with master 0.5 gives 0.8 * 0.5 * 0.5 * 128 = 25.6, set as 26.
    for (int ch = 0; ch < ChannelCount; ++ch)
        Mix_Volume(ch, ToMixerVolume(channelVolume_[static_cast<size_t>(ch)] * master_));
}

int MixerAudioBackend::ChannelOf(uint32_t source) const
{
    auto it = voices_.find(source);
    return it == voices_.end() ? -1 : it->second.Channel;
}

// SDL_mixer reads channel -1 as all channels, so the -1 that ChannelOf gives for an unknown source
// is turned away first.
bool MixerAudioBackend::IsChannelPlaying(int channel) const { return isOpen_ && channel >= 0 && Mix_Playing(channel) != 0; }

int MixerAudioBackend::ChannelVolume(int channel) const { return isOpen_ && channel >= 0 ? Mix_Volume(channel, -1) : 0; }

float MixerAudioBackend::SourcePitch(uint32_t source) const
{
    auto it = voices_.find(source);
    return it != voices_.end() && it->second.Loop ? it->second.Loop->Pitch() : 1.0f;
}

} // namespace frontend
