#pragma once
#include "engine/Component.h"
#include "engine/MathTypes.h"

#include <functional>
#include <vector>

namespace engine {

// An element that reports pointers going down on it, dragging and lifting
// (the steering wheel, the drag-to-look panel). Positions and deltas are in
// screen pixels. A drag keeps reporting after the pointer leaves the area.
class DragArea : public Component {
public:
    using PointerHandler = std::function<void(int pointer, Vec2 position)>;
    using DragHandler = std::function<void(int pointer, Vec2 delta, Vec2 position)>;

    void AddOnPointerDown(PointerHandler handler) { onDown_.push_back(std::move(handler)); }
    void AddOnDrag(DragHandler handler) { onDrag_.push_back(std::move(handler)); }
    void AddOnPointerUp(PointerHandler handler) { onUp_.push_back(std::move(handler)); }

    // Fed by UiInput, or by tests directly. Ignored while not active in the hierarchy.
    void PointerDown(int pointer, Vec2 position);
    void PointerMove(int pointer, Vec2 position);
    void PointerUp(int pointer, Vec2 position);
    // Lets go of a pointer where it was last seen.
    void Cancel(int pointer);

    bool IsHeld() const { return !pointers_.empty(); }
    bool IsHeldBy(int pointer) const;

protected:
    void OnHierarchyActiveChanged(bool active) override;

private:
    struct Held {
        int Pointer;
        Vec2 Last;
    };
    std::vector<Held> pointers_;
    std::vector<PointerHandler> onDown_;
    std::vector<DragHandler> onDrag_;
    std::vector<PointerHandler> onUp_;
};

} // namespace engine
