/*
 * Prints a colour as "(r, g, b)", each channel truncated to an integer.
 */
#include "tests/support/Rgb.h"

namespace support {

std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << static_cast<int>(c.R) << ", " << static_cast<int>(c.G) << ", " << static_cast<int>(c.B) << ")";
}

} // namespace support
