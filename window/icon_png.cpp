// qsez_icon_png SIZE PIXELS PNG: writes the raw icon pixels drawn by
// scripts/render-icons (SIZE x SIZE premultiplied RGBA, see Icons.h) as a PNG
// file, for the hicolor icon theme. Built and run at build time; Qt's own PNG
// writer needs no plugin and stores no time stamp.
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: qsez_icon_png SIZE PIXELS PNG\n");
        return 2;
    }
    bool sizeOk = false;
    const int size = QString::fromLocal8Bit(argv[1]).toInt(&sizeOk);
    QFile in(QString::fromLocal8Bit(argv[2]));
    if (!sizeOk || size <= 0 || size > 1024 || !in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "qsez_icon_png: cannot read %s at %s px\n", argv[2], argv[1]);
        return 1;
    }
    const QByteArray pixels = in.readAll();
    if (pixels.size() != qsizetype{size} * size * 4) {
        std::fprintf(stderr, "qsez_icon_png: %s holds %lld bytes, not %d x %d x 4\n", argv[2],
                     static_cast<long long>(pixels.size()), size, size);
        return 1;
    }
    const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size, size * 4,
                       QImage::Format_RGBA8888_Premultiplied);
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "qsez_icon_png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
