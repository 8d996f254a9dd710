#pragma once
#include "engine/AudioBackend.h"
#include "frontend/LoopVoice.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;

namespace frontend {

// Plays the game's synthesised clips through SDL_mixer.
//
// Each clip is converted once to the device's rate and channel count and
// kept as a chunk per AudioClip object. One-shots go to whichever of the
// shared channels is free (the oldest is cut short when all are busy), so
// clicks and horns overlap. Looping sources (music, the engine) each get a
// reserved channel and a LoopVoice: the channel plays silence and a channel
// effect fills it from the clip at the source's pitch, which is how the
// engine note follows the revs without pre-rendered variants. Channel volume
// is the source's volume times the master volume times Headroom; the mixed
// output is brought back up by 1 / Headroom through a soft limiter, so a
// horn over the engine over a click rounds off instead of clipping.
//
// If no sound device opens the backend stays silent, says so in one log
// line, and every call is a no-op.
class MixerAudioBackend : public engine::AudioBackend {
public:
    static constexpr int Frequency = 44100;
    static constexpr int ChannelCount = 32;
    static constexpr int LoopChannels = 12;
    // Channels mix at this share of full scale, leaving room for the sum.
    static constexpr float Headroom = 0.5f;
    // Below this share of full scale the limiter passes samples unchanged.
    static constexpr float LimiterKnee = 0.7f;

    // Multiplies by gain; what would pass the knee is bent smoothly under
    // full scale instead of clipped.
    static void SoftLimit(int16_t* samples, size_t count, float gain);

    using LogSink = std::function<void(const std::string&)>;

    explicit MixerAudioBackend(LogSink log = nullptr);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    bool Open();
    void Close();
    bool IsOpen() const { return isOpen_; }
    int DeviceFrequency() const { return frequency_; }
    int DeviceChannels() const { return channels_; }

    void PlaySource(uint32_t source, const engine::AudioClipPtr& clip, float volume, float pitch, bool loop) override;
    void StopSource(uint32_t source) override;
    void SetSourceVolume(uint32_t source, float volume) override;
    void SetSourcePitch(uint32_t source, float pitch) override;
    void PlayOneShot(uint32_t source, const engine::AudioClipPtr& clip, float volume) override;
    void SetMasterVolume(float volume) override;

    // For tests and the debug overlay.
    int ChannelOf(uint32_t source) const;
    bool IsChannelPlaying(int channel) const;
    int ChannelVolume(int channel) const;   // 0..128, as SDL_mixer holds it
    float SourcePitch(uint32_t source) const;
    size_t CachedClips() const { return chunks_.size(); }
    // Converts mono samples to interleaved device samples (linear resampling).
    static std::vector<int16_t> Convert(const std::vector<int16_t>& mono, int clipRate, int deviceRate, int channels);

private:
    struct ClipChunk {
        std::weak_ptr<const engine::AudioClip> Source;
        std::vector<int16_t> Data;
        Mix_Chunk* Chunk = nullptr;
    };
    struct Voice {
        int Channel = -1;
        float Volume = 1.0f;
        bool IsLoop = false;
        Mix_Chunk* Chunk = nullptr;   // what a one-shot source plays, to tell if its channel moved on
        std::unique_ptr<LoopVoice> Loop;
    };

    Mix_Chunk* ChunkFor(const engine::AudioClipPtr& clip);
    int FreeLoopChannel() const;
    int PlayShared(Mix_Chunk* chunk);
    void ApplyVolume(int channel, float volume);
    void Log(const std::string& line);
    void CollectClips();

    LogSink log_;
    bool isOpen_ = false;
    bool isAudioInit_ = false;
    int frequency_ = 0;
    int channels_ = 2;
    float master_ = 1.0f;
    std::vector<float> channelVolume_ = std::vector<float>(ChannelCount, 1.0f);
    std::unordered_map<const engine::AudioClip*, ClipChunk> chunks_;
    std::map<uint32_t, Voice> voices_;
    std::vector<int16_t> silence_;
    Mix_Chunk* silenceChunk_ = nullptr;
    int playsSinceCollect_ = 0;
};

} // namespace frontend
