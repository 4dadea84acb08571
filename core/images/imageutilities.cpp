/*
 * Makes a filled image, checking the unsigned size against int before it reaches QImage.
 */
#include "core/images/imageutilities.h"

#include <limits>

namespace ImageUtilities {

QImage cleanImage(unsigned int width, unsigned int height, QColor color, QImage::Format format)
{
    // Above INT_MAX, int(width) would not keep the value, so 3000000000 is refused here with a
    // null image.
    constexpr unsigned int largest = unsigned(std::numeric_limits<int>::max());
    if (width == 0 || height == 0 || width > largest || height > largest)
        return QImage();
    QImage image(int(width), int(height), format);
    if (image.isNull())
        return image; // too large to allocate
    image.fill(color);
    return image;
}

} // namespace ImageUtilities
