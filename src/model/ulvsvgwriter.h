#ifndef ULVSVGWRITER_H
#define ULVSVGWRITER_H

#include <QByteArray>
#include <QSizeF>

class ULVModel;

// A map as a standalone SVG picture: the image by reference, and over it one
// link per area holding a transparent shape. Unlike a classic image map,
// whose coordinates are image pixels, the picture has a viewBox of the
// image's size and no fixed size of its own, so it scales with its container
// and every link stays where its area is.

// The image's size in pixels as the map knows it: the width and height
// attributes of the image when both read as positive numbers of pixels, else the size
// of the image file (its header only), else the extent of the areas. An empty
// size when none of them gives one.
QSizeF mapImageSize(const ULVModel &model);

// The SVG document, UTF-8. Areas are read as browsers read them (an area a
// browser cannot hit is left out; default covers the whole image). In a
// classic map the first area containing a point wins, in SVG the last shape
// drawn: the links are therefore written in reverse order, so that
// overlapping areas send a click where the map would.
QByteArray svgDocument(const ULVModel &model, const QSizeF &imageSize);

#endif // ULVSVGWRITER_H
