/*
 * Turns audio requests into a bounded event list plus separate tallies, so a test can ask what was
 * requested without a sound device. Plays, stops, one-shots and volume changes pass through
 * Record, while a pitch change goes straight into a map. The tallies are raised apart from the
 * list, so they still hold once old events have been dropped.
 */
#include "engine/HeadlessAudioBackend.h"

namespace engine {

namespace {

template <typename Key>
int CountOf(const std::unordered_map<Key, int>& counts, const Key& key)
{
    // Looks up with find, since operator[] would insert an entry for a key that was merely asked
    // about.
    auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

} // namespace

void HeadlessAudioBackend::Record(Event e)
{
    // A deque drops its oldest without moving the rest: no frame pays for a
    // reallocation of the whole record.
    if (events_.size() >= MaxEvents)
        events_.pop_front();
    events_.push_back(std::move(e));
}

void HeadlessAudioBackend::PlaySource(uint32_t source, const AudioClipPtr& clip, float volume, float pitch, bool loop)
{
    std::string name = clip ? clip->Name : "";
    // Count before recording, because the event takes the name by move.
    ++plays_[name];
    pitches_[source] = pitch;
    Record({"play", source, std::move(name), volume, loop});
}

void HeadlessAudioBackend::StopSource(uint32_t source)
{
    ++stops_[source];
    Record({"stop", source, "", 0.0f, false});
}

void HeadlessAudioBackend::SetSourceVolume(uint32_t source, float volume) { Record({"volume", source, "", volume, false}); }

void HeadlessAudioBackend::SetSourcePitch(uint32_t source, float pitch) { pitches_[source] = pitch; }

void HeadlessAudioBackend::PlayOneShot(uint32_t source, const AudioClipPtr& clip, float volume)
{
    std::string name = clip ? clip->Name : "";
    ++oneShots_[name];
    Record({"oneshot", source, std::move(name), volume, false});
}

void HeadlessAudioBackend::SetMasterVolume(float volume) { Record({"master", 0, "", volume, false}); }

int HeadlessAudioBackend::CountOneShots(const std::string& clip) const { return CountOf(oneShots_, clip); }
int HeadlessAudioBackend::CountPlays(const std::string& clip) const { return CountOf(plays_, clip); }
int HeadlessAudioBackend::CountStops(uint32_t source) const { return CountOf(stops_, source); }

float HeadlessAudioBackend::Pitch(uint32_t source) const
{
    auto found = pitches_.find(source);
    return found == pitches_.end() ? 1.0f : found->second;
}

// Pitches stay: a source keeps its last pitch across a Clear, while events and counts start again
// from nothing.
void HeadlessAudioBackend::Clear()
{
    events_.clear();
    plays_.clear();
    oneShots_.clear();
    stops_.clear();
}

} // namespace engine
