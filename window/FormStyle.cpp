/*
 * Sets fonts, colours, frame and position on widgets handed in, and keeps no state. Centring uses
 * the window's current size, so the size has to be fixed first.
 */
#include "FormStyle.h"

#include <QGuiApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWidget>

namespace qsez {

QFont FormFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    return font;
}

QFont MemoFont()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(11);
    return font;
}

void SetMemoColours(QPlainTextEdit& memo)
{
    QPalette colours = memo.palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    memo.setPalette(colours);
}

void SetFixedSingleBorder(QWidget& window, QSize size)
{
    // Replaces all the window's flags, and Qt hides a window that is already shown when they
    // change, so this belongs before show().
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    window.setFixedSize(size);
}

void CentreOnScreen(QWidget& window)
{
    // On a 1920x1080 area at the origin, a 400x300 window goes to 959-199, 539-149, that is (760,
    // 390). Without a screen it stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
}

}  // namespace qsez
