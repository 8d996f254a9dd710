/*
 * Fills a request builder along one of two branches, picked by an exact, case-sensitive
 * comparison, so "showrelevant" or an empty string takes the npa branch.
 */
#include "game/ads/AdRequestRule.h"

namespace game {

platform::AdRequest AdRequestRule::Build(const std::string& consent)
{
    platform::AdRequest::Builder builder;
    if (consent == "ShowRelevant") {
        builder.SetBirthday(1985, 1, 1);
        builder.TagForChildDirectedTreatment(false);
        builder.AddExtra("max_ad_content_rating", "MA");
    } else {
        builder.AddExtra("npa", "1");
    }
    return builder.Build();
}

} // namespace game
