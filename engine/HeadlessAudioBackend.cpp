#include "engine/HeadlessAudioBackend.h"

#include <algorithm>

namespace engine {

void HeadlessAudioBackend::Record(Event e)
{
    // Volume and pitch follow the engine's revs every frame; keep the record bounded.
    if (events_.size() > 100000)
        events_.erase(events_.begin(), events_.begin() + 50000);
    events_.push_back(std::move(e));
}

void HeadlessAudioBackend::PlaySource(uint32_t source, const AudioClipPtr& clip, float volume, float, bool loop)
{
    Record({"play", source, clip ? clip->Name : "", volume, loop});
}
void HeadlessAudioBackend::StopSource(uint32_t source) { Record({"stop", source, "", 0.0f, false}); }
void HeadlessAudioBackend::SetSourceVolume(uint32_t source, float volume) { Record({"volume", source, "", volume, false}); }
void HeadlessAudioBackend::SetSourcePitch(uint32_t source, float pitch) { Record({"pitch", source, "", pitch, false}); }
void HeadlessAudioBackend::PlayOneShot(uint32_t source, const AudioClipPtr& clip, float volume)
{
    Record({"oneshot", source, clip ? clip->Name : "", volume, false});
}
void HeadlessAudioBackend::SetMasterVolume(float volume) { Record({"master", 0, "", volume, false}); }

int HeadlessAudioBackend::CountOneShots(const std::string& clip) const
{
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.What == "oneshot" && e.Clip == clip; }));
}
int HeadlessAudioBackend::CountPlays(const std::string& clip) const
{
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.What == "play" && e.Clip == clip; }));
}
int HeadlessAudioBackend::CountStops(uint32_t source) const
{
    return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const Event& e) { return e.What == "stop" && e.Source == source; }));
}

} // namespace engine
