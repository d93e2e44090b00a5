#include "Icons.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

namespace qsez {

QIcon IconFromPixels(const QString& base, std::span<const int> sizes)
{
    QIcon icon;
    for (const int size : sizes) {
        // Stored uncompressed, so this reads the program's own data in place.
        const QByteArray pixels =
            QResource(QStringLiteral("%1-%2.rgba").arg(base).arg(size)).uncompressedData();
        if (pixels.size() != qsizetype{size} * size * 4) continue;
        const QImage inPlace(reinterpret_cast<const uchar*>(pixels.constData()), size, size,
                             size * 4, QImage::Format_RGBA8888_Premultiplied);
        // The converted copy owns its pixels; the pixmap may share them.
        icon.addPixmap(QPixmap::fromImage(
            inPlace.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
}

}  // namespace qsez
