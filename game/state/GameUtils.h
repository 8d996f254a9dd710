#pragma once

namespace game {

// Keys of the settings store shared by several classes, and the start-up grant.
// Keys are case-sensitive; "Curreny" is the key old installs already hold.
class GameUtils {
public:
    static constexpr const char* TAG_CURRENCY = "Curreny";
    static constexpr const char* SELECTED_TRUCK = "SelectedTruck";
    static constexpr const char* PLAYER_CONTROL = "PlayerControl";
    static constexpr const char* SOUND_VOLUME = "SoundVolume";
    static constexpr const char* ADS_STATUS = "AdsStatus";
    static constexpr const char* GAME_START_COUNT = "GameStartCount";
    static constexpr const char* TAG_IS_LOCKED = "IsLocked";
    static constexpr int START_CURRENCY = 100;
};

} // namespace game
