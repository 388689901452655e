#pragma once

// The scale of the view a canvas is shown in, for the items that size their
// handles by it. Areas ask their scene through this interface rather than
// through the canvas scene itself: the model's areas are graphics items, and
// programs that only read and write maps (the command line) should not link
// the whole canvas, its tracer included.
class ULVViewScaleSource
{
public:
    virtual ~ULVViewScaleSource() = default;
    // 1.0 at 100 %.
    virtual double viewScale() const = 0;
};
