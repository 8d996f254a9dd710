/*
 * Gives callers settings to read or change without a null check, creating default ones if the
 * search fails.
 */
#include "engine/render/RenderSettings.h"

#include "engine/Runtime.h"

namespace engine {

RenderSettings& RenderSettings::Of(Runtime& runtime)
{
    if (RenderSettings* found = runtime.FindFirst<RenderSettings>())
        return *found;
    return runtime.CreateObject("RenderSettings").AddComponent<RenderSettings>();
}

} // namespace engine
