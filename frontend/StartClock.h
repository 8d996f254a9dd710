#pragma once

namespace frontend {

// Milliseconds since the process started, for start-up figures. The clock
// is read when the program's static objects are made, before main runs,
// which is within a millisecond or two of the process starting.
class StartClock {
public:
    static double Ms();
};

} // namespace frontend
