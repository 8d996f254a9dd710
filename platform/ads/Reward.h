#pragma once
#include <string>

namespace platform {

// What a rewarded video grants when it was watched to the end.
struct Reward {
    std::string Type;
    double Amount = 0.0;
};

} // namespace platform
