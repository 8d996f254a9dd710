/*
 * Hooks the button on its own object to the audio source beside it, starting the sound on press
 * and ending it on release.
 */
#include "game/level/Horn.h"

#include "engine/AudioSource.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"

namespace game {

void Horn::OnCreate()
{
    if (auto* button = Owner().GetComponent<engine::Button>()) {
        button->AddOnPress([this] { OnPress(); });
        button->AddOnRelease([this] { OnRelease(); });
    }
}

void Horn::OnPress()
{
    if (auto* source = Owner().GetComponent<engine::AudioSource>()) {
        // Stopping first makes a repeated press start the sound afresh.
        source->Stop();
        source->Play();
    }
}

void Horn::OnRelease()
{
    if (auto* source = Owner().GetComponent<engine::AudioSource>())
        source->Stop();
}

} // namespace game
