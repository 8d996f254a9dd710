/*
 * Keeps a source's play state here and passes what should sound to the audio system's current
 * backend under the source's id. Play records the request even while the object is hidden, and the
 * hierarchy callback starts a recorded loop once the object is shown. Nothing comes back from the
 * backend, so IsPlaying works out a clip's end from the real-time clock.
 */
#include "engine/AudioSource.h"

#include "engine/Runtime.h"

#include <algorithm>

namespace engine {

void AudioSource::OnAttached()
{
    id_ = GetRuntime().Audio().NewSourceId();
}

bool AudioSource::Audible() const
{
    return Owner().IsActiveInHierarchy() && !IsPendingDestroy();
}

void AudioSource::Play()
{
    if (!Clip)
        return;
    playing_ = true;
    startedAt_ = GetRuntime().Clock().RealTime();
    if (Audible())
        GetRuntime().Audio().Backend().PlaySource(id_, Clip, volume_, pitch_, Loop);
}

void AudioSource::Stop()
{
    bool was = playing_;
    playing_ = false;
    if (was)
        GetRuntime().Audio().Backend().StopSource(id_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale)
{
    if (!clip || !Audible())
        return;
    GetRuntime().Audio().Backend().PlayOneShot(id_, clip, volume_ * volumeScale);
}

bool AudioSource::IsPlaying() const
{
    if (!playing_ || !Clip)
        return false;
    if (Loop)
        return true;
    // A 2 s clip at pitch 0.5 counts as playing for 4 s; the 0.01 floor keeps a pitch of 0 from
    // dividing by zero.
    return GetRuntime().Clock().RealTime() - startedAt_ < Clip->LengthSeconds / std::max(0.01f, pitch_);
}

void AudioSource::SetVolume(float volume)
{
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    GetRuntime().Audio().Backend().SetSourceVolume(id_, volume_);
}

void AudioSource::SetPitch(float pitch)
{
    pitch_ = std::max(0.0f, pitch);
    if (playing_ && Audible())
        GetRuntime().Audio().Backend().SetSourcePitch(id_, pitch_);
}

void AudioSource::OnHierarchyActiveChanged(bool active)
{
    if (active) {
        if (PlayOnCreate && !startedOnCreate_) {
            startedOnCreate_ = true;
            Play();
        } else if (playing_ && Loop) {
            GetRuntime().Audio().Backend().PlaySource(id_, Clip, volume_, pitch_, Loop);
        }
    } else if (playing_) {
        GetRuntime().Audio().Backend().StopSource(id_);
        // A clip that doesn't loop is over once hidden; a loop keeps the flag, so showing the
        // object restarts it.
        if (!Loop)
            playing_ = false;
    }
}

void AudioSource::OnRemoved()
{
    if (playing_)
        GetRuntime().Audio().Backend().StopSource(id_);
    playing_ = false;
}

} // namespace engine
