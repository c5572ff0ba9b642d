#pragma once
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

#include "print/engine/Definition.h"

namespace report {

// A picture object's image and where it is drawn, in the coordinates of its
// box: stretched to the box, within it at the image's proportions, or at
// its own size (96 pixels to the inch), at the box's top left or centred.
struct PlacedPicture
{
    QImage image;
    QRectF rect;
};

// From the file its template holds (PNG, JPEG or BMP). A picture larger
// than its place needs at print resolution is read at that size, so a
// large file does not fill memory; one that does not decode, or claims a
// size no page needs, gives an error and a null image. An object without a
// file is an empty box, not an error.
PlacedPicture placePicture(const QByteArray &file, const QRectF &box, const PictureFit &fit, QString *error);

} // namespace report
