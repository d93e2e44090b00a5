// The window's icon and the buttons' glyphs. Each is drawn from its SVG in
// resources/ by scripts/render-icons into raw pixels at the sizes used, which
// the program shows as they are: no SVG renderer and no image decoder is
// loaded for them (Qt's image reader loads every image-format plugin, the SVG
// one with its library, before it decodes a single PNG).
#pragma once

#include <QIcon>
#include <QString>

#include <span>

namespace qsez {

// Glyphs are drawn at 16 px, and at 32 px on a screen of twice the density.
inline constexpr int kGlyphSizes[] = {16, 32};
// The sizes the X11 platform hands the window manager for a scalable icon.
inline constexpr int kWindowIconSizes[] = {16, 32, 64, 128};

// The icon whose pixels are the resources "<base>-<size>.rgba": size x size
// premultiplied RGBA, 8 bits a channel, row by row. A size whose resource is
// missing or of the wrong length is left out.
QIcon IconFromPixels(const QString& base, std::span<const int> sizes);

}  // namespace qsez
