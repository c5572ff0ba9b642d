#include "print/engine/Picture.h"

#include <QBuffer>
#include <QImageReader>

#include "print/engine/Units.h"

namespace report {
namespace {

// Fine print resolution: no printer shows more of a picture.
constexpr qreal printPixelsPerMm = 300 / 25.4;
// Past any picture a report holds (about a metre square at 300 dpi).
constexpr qint64 maxPixels = qint64(12000) * 12000;

QRectF drawnRect(const QSize &pixels, const QRectF &box, const PictureFit &fit)
{
    QSizeF size = QSizeF(pixels) * mmPerUnit;
    if (fit.stretched)
        size = fit.keepAspect ? size.scaled(box.size(), Qt::KeepAspectRatio) : box.size();
    QRectF rect(box.topLeft(), size);
    if (fit.center)
        rect.moveCenter(box.center());
    return rect;
}

} // namespace

PlacedPicture placePicture(const QByteArray &file, const QRectF &box, const PictureFit &fit, QString *error)
{
    if (file.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > maxPixels) {
        *error = QStringLiteral("画像を読めません");
        return {};
    }
    PlacedPicture placed;
    placed.rect = drawnRect(size, box, fit);
    // Read smaller only when the box holds fewer print pixels than the
    // picture has; a larger box, even one past what an int holds, takes the
    // picture as it is.
    const QSizeF wanted = placed.rect.size() * printPixelsPerMm;
    if (wanted.width() < size.width() && wanted.height() < size.height()) {
        const QSize needed = wanted.toSize().expandedTo(QSize(1, 1));
        if (size.width() > needed.width() && size.height() > needed.height())
            reader.setScaledSize(size.scaled(needed, Qt::KeepAspectRatioByExpanding));
    }
    placed.image = reader.read();
    if (placed.image.isNull()) {
        *error = QStringLiteral("画像を読めません");
        placed.rect = QRectF();
    }
    return placed;
}

} // namespace report
