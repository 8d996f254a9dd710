#pragma once

namespace scenes {

// The outside links of the build, kept together so a studio can fill in its
// own addresses in one place. Until it does, they point at reserved example
// hosts: every one is an https link the device's link policy lets through.
// The rate link is the game's own store page and is not a setting (it lives
// with the menu and the play screen).
class MenuLinks {
public:
    // The app store's web page that lists the studio's games (the menu's
    // "more games" button).
    static constexpr const char* MoreGamesUrl = "https://play.example.com/store/apps/developer?id=Example+Bus+Studio";
    // The privacy-policy page (the menu's "privacy" button).
    static constexpr const char* PrivacyPolicyUrl = "https://studio.example.com/privacypolicy";
    // The store page of the game the play screen promotes on its result cards.
    static constexpr const char* PromotedGameUrl = "https://play.example.com/store/apps/details?id=com.example.busstudio.citycoach";
};

} // namespace scenes
