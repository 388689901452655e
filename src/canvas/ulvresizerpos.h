#ifndef ULVRESIZERPOS_H
#define ULVRESIZERPOS_H

namespace ULV {

// Where a resize handle sits on its owner's box, clockwise from the top-left
// corner. The box is the one drawn on screen (never of negative size).
enum ResizerPos : int {
    TopLeft = 0,
    Top = 1,
    TopRight = 2,
    Right = 3,
    BottomRight = 4,
    Bottom = 5,
    BottomLeft = 6,
    Left = 7
};

} // namespace ULV

#endif // ULVRESIZERPOS_H
