#pragma once
// Comparing pictures pixel for pixel.
#include <QImage>
#include <string>

namespace testsupport {

// The first pixel where two images differ, as "(x, y)"; empty when they are
// equal ("sizes differ" when they are not the same size).
inline std::string firstDifferingPixel(const QImage& got, const QImage& want)
{
    if (got.size() != want.size())
        return "sizes differ";
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (got.pixel(x, y) != want.pixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return {};
}

}  // namespace testsupport
