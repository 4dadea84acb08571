#pragma once

#include <QColor>
#include <QImage>

namespace ImageUtilities {

// A new image of the size and format filled with the colour; a null image
// when the width or the height is 0.
QImage cleanImage(unsigned int width, unsigned int height, QColor color,
                  QImage::Format format);

} // namespace ImageUtilities
