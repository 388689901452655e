#pragma once

class ULVSceneItem;

// What an area asks of the canvas it is shown on: the view's scale, to size
// its handles, and to take note when the user reshaped it with them. Areas
// ask through this interface rather than the canvas scene itself: the model's
// areas are graphics items, and programs that only read and write maps (the
// command line) should not link the whole canvas, its tracer included.
class ULVAreaHost
{
public:
    virtual ~ULVAreaHost() = default;
    // 1.0 at 100 %.
    virtual double viewScale() const = 0;
    // Called as the area's handles move it; the area's new coords are its own.
    virtual void areaReshaped(ULVSceneItem *area) = 0;
};
