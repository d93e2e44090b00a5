// The icon and glyph pixels the window ships against their SVG originals:
// each stored size must be what Qt's SVG icon engine draws from the SVG now,
// so an SVG edited without running scripts/render-icons fails here.
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QtTest>

#include <span>

#include "Icons.h"

namespace {

QImage Pixels(const QIcon& icon, int size)
{
    return icon.pixmap(QSize(size, size), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

}  // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(window); }

    void shippedPixelsAreTheSvgDrawn_data()
    {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("size");
        const auto add = [](const char* svg, const QString& base, std::span<const int> sizes) {
            for (const int size : sizes)
                QTest::addRow("%s at %d px", svg, size)
                    << QStringLiteral(QSEZ_RESOURCES_DIR "/%1").arg(QLatin1StringView(svg))
                    << base << size;
        };
        add("check-double.svg", QStringLiteral(":/glyphs/check-double"), qsez::kGlyphSizes);
        add("check.svg", QStringLiteral(":/glyphs/check"), qsez::kGlyphSizes);
        add("door-open.svg", QStringLiteral(":/glyphs/door-open"), qsez::kGlyphSizes);
        add("quorvane-sez.svg", QStringLiteral(":/icons/quorvane-sez"), qsez::kWindowIconSizes);
    }

    void shippedPixelsAreTheSvgDrawn()
    {
        QFETCH(QString, svg);
        QFETCH(QString, base);
        QFETCH(int, size);
        const QImage drawn = Pixels(QIcon(svg), size);
        QVERIFY2(drawn.size() == QSize(size, size),
                 "the SVG could not be drawn (is Qt's SVG icon engine, libqt6svg6, installed?)");
        const int sizes[] = {size};
        const QIcon shipped = qsez::IconFromPixels(base, sizes);
        QCOMPARE(shipped.availableSizes(), QList<QSize>{QSize(size, size)});
        QVERIFY(Pixels(shipped, size) == drawn);
    }

    void everySizeIsThereForTheWindowManager()
    {
        // X11 hands the window manager exactly the icon's own sizes.
        const QIcon icon =
            qsez::IconFromPixels(QStringLiteral(":/icons/quorvane-sez"), qsez::kWindowIconSizes);
        QCOMPARE(icon.availableSizes(),
                 (QList<QSize>{{16, 16}, {32, 32}, {64, 64}, {128, 128}}));
    }
};

QTEST_MAIN(IconTest)
#include "test_icons.moc"
