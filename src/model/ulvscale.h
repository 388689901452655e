#ifndef ULVSCALE_H
#define ULVSCALE_H

#include <QString>

class ULVModel;

// Scaling a map for an image that was resized: every number of every area's
// coords (a circle's radius too) and the image's width and height attributes
// when present, multiplied by the factor and rounded half away from zero.

// The factor that brings the image to the given width: width over the width
// the map knows for the image (its width attribute, else its file's, else the
// areas' extent; see mapImageSize). 0 when that width is unknown.
double scaleFactorForWidth(const ULVModel &model, double width);

// Scales the document in place; records nothing (the caller does). False,
// with the document untouched and a message, when the factor is not a
// finite number above zero or a scaled coordinate would not fit.
bool scaleModel(ULVModel &model, double factor, QString *errorMessage = nullptr);

#endif // ULVSCALE_H
