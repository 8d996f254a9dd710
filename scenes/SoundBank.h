#pragma once
#include "engine/AudioClip.h"

namespace game {

// Every sound of the game, synthesised from code as mono 16-bit PCM at
// 22050 Hz. The same call always gives the same samples. The loops
// (ReverseBeep, EngineLoop, Music) repeat without a click at the seam.
class SoundBank {
public:
    static constexpr int SampleRate = 22050;

    static engine::AudioClipPtr ButtonClick();
    static engine::AudioClipPtr BusDoorOpen();
    static engine::AudioClipPtr PickPassTerrain();
    static engine::AudioClipPtr PickPassCity();
    static engine::AudioClipPtr DropPassTerrain();
    static engine::AudioClipPtr DropPassCity();
    static engine::AudioClipPtr Success();
    static engine::AudioClipPtr Failure();
    static engine::AudioClipPtr Horn();
    static engine::AudioClipPtr ReverseBeep();
    // One steady revolution pattern; the play scene pitches it with the revs.
    static engine::AudioClipPtr EngineLoop();
    static engine::AudioClipPtr Music();
};

} // namespace game
