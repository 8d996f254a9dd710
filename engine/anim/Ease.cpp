/*
 * Turns linear progress into eased progress. Most curve families are written once as an in curve;
 * the out form mirrors it and the in-out form joins two half-size copies. Evaluate clamps and
 * answers both ends before choosing a curve, so the helpers are entered with progress strictly
 * between 0 and 1.
 */
#include "engine/anim/Ease.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float BackOvershoot = 1.70158f;

// Four parabolas with the same steepness, each moved to its own stretch of t. Because n is d
// squared, the first reaches 1 at t = 1/d; the others dip to 0.75, 0.9375 and 0.984375 and rise to
// 1 again. For example 0.5 falls in the second: -0.045 squared times n, plus 0.75, is about 0.766.
float OutBounce(float t)
{
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float InOut(float t, float (*in)(float))
{
    return t < 0.5f ? 0.5f * in(2.0f * t) : 1.0f - 0.5f * in(2.0f - 2.0f * t);
}

float InPower(float t, int power) { return std::pow(t, static_cast<float>(power)); }
// The closed form of mirroring InPower: 0.5 squared gives 0.75.
float OutPower(float t, int power) { return 1.0f - std::pow(1.0f - t, static_cast<float>(power)); }

float InSine(float t) { return 1.0f - std::cos(t * Pi / 2.0f); }
float InQuad(float t) { return t * t; }
float InCubic(float t) { return t * t * t; }
float InQuart(float t) { return InPower(t, 4); }
float InQuint(float t) { return InPower(t, 5); }
// The power alone would give about 0.001 at 0, not 0.
float InExpo(float t) { return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f); }
// Needs t no greater than 1, or the root is NaN.
float InCirc(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
// Goes below 0 early on, about -0.088 at 0.5, so users of the result must accept values outside
// 0..1.
float InBack(float t) { return (BackOvershoot + 1.0f) * t * t * t - BackOvershoot * t * t; }
float InElastic(float t)
{
    if (t == 0.0f || t == 1.0f)
        return t;
    // The power grows towards 1 while the sine repeats every 0.3 of progress, so the swings widen
    // up to the end.
    return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((t * 10.0f - 10.75f) * (2.0f * Pi / 3.0f));
}
// Bounce is defined by its out curve, so here the in form is the mirrored one.
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }

// The out curve of an in curve: the same motion played backwards.
float Mirror(float t, float (*in)(float)) { return 1.0f - in(1.0f - t); }

} // namespace

float Ease::Evaluate(EaseType type, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // Exact ends whatever rounding the formulas do: a finished tween lands on its target.
    if (t == 0.0f || t == 1.0f)
        return t;
    switch (type) {
    case EaseType::Linear: return t;
    case EaseType::InSine: return InSine(t);
    case EaseType::OutSine: return Mirror(t, InSine);
    case EaseType::InOutSine: return InOut(t, InSine);
    case EaseType::InQuad: return InQuad(t);
    case EaseType::OutQuad: return OutPower(t, 2);
    case EaseType::InOutQuad: return InOut(t, InQuad);
    case EaseType::InCubic: return InCubic(t);
    case EaseType::OutCubic: return OutPower(t, 3);
    case EaseType::InOutCubic: return InOut(t, InCubic);
    case EaseType::InQuart: return InQuart(t);
    case EaseType::OutQuart: return OutPower(t, 4);
    case EaseType::InOutQuart: return InOut(t, InQuart);
    case EaseType::InQuint: return InQuint(t);
    case EaseType::OutQuint: return OutPower(t, 5);
    case EaseType::InOutQuint: return InOut(t, InQuint);
    case EaseType::InExpo: return InExpo(t);
    case EaseType::OutExpo: return Mirror(t, InExpo);
    case EaseType::InOutExpo: return InOut(t, InExpo);
    case EaseType::InCirc: return InCirc(t);
    case EaseType::OutCirc: return Mirror(t, InCirc);
    case EaseType::InOutCirc: return InOut(t, InCirc);
    case EaseType::InBack: return InBack(t);
    case EaseType::OutBack: return Mirror(t, InBack);
    case EaseType::InOutBack: return InOut(t, InBack);
    case EaseType::InElastic: return InElastic(t);
    case EaseType::OutElastic: return Mirror(t, InElastic);
    case EaseType::InOutElastic: return InOut(t, InElastic);
    case EaseType::InBounce: return InBounce(t);
    case EaseType::OutBounce: return OutBounce(t);
    case EaseType::InOutBounce: return InOut(t, InBounce);
    }
    // Reached only by a value that is none of the enumerators; it is treated as linear.
    return t;
}

} // namespace engine
