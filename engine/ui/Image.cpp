#include "engine/ui/Image.h"

namespace engine {

void Image::SetFillAmount(float amount)
{
    // NaN would slip through a clamp and poison every later addition.
    if (!(amount > 0.0f))
        amount = 0.0f;
    else if (amount > 1.0f)
        amount = 1.0f;
    fillAmount_ = amount;
}

} // namespace engine
