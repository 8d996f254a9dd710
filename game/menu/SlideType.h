#pragma once

namespace game {

// The screen edge an element slides in from (UI_SlideIn).
enum class SlideType : int { FromBottom = 0, FromTop = 1, FromLeft = 2, FromRight = 3 };

} // namespace game
