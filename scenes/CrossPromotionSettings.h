#pragma once
#include <string>

namespace scenes {

// The two cross-promotion feed addresses the "Loading" scene gives its
// cross-promotion manager, as the editor would have set them. The app
// provides one through the runtime (Runtime::Provide) before the first scene
// loads; without one, or with empty addresses, both feeds fail with one log
// line each and no ad is shown.
struct CrossPromotionSettings {
    std::string IconAdXmlFileLink;
    std::string PopUpAdXmlFileLink;
};

} // namespace scenes
