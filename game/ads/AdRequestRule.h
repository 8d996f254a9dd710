#pragma once
#include "platform/ads/AdRequest.h"

#include <string>

namespace game {

// The one rule every ad request of the game is built by, from the stored
// consent value "Gdpr": "ShowRelevant" (exactly) asks for personalised ads
// with the audience details; anything else, an empty value included, asks
// for non-personalised ads only.
class AdRequestRule {
public:
    static platform::AdRequest Build(const std::string& consent);
};

} // namespace game
