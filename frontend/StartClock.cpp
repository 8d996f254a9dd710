/*
 * Reads a steady clock during static initialisation and reports the fractional milliseconds
 * elapsed since that reading.
 */
#include "frontend/StartClock.h"

#include <chrono>

namespace frontend {

namespace {

const std::chrono::steady_clock::time_point ProcessStart = std::chrono::steady_clock::now();

} // namespace

double StartClock::Ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - ProcessStart).count();
}

} // namespace frontend
