/*
 * Reduces an image to brightness comparisons between horizontal neighbours, or gives nothing when
 * the grey drawing fails.
 */
#include "shared/photolibrary/ImagePerceptualHash.h"

#include "platform/image/DeviceGrayRaster.h"

namespace ImagePerceptualHash {

std::optional<std::vector<std::uint8_t>> make(const QImage &image)
{
    const auto grey = DeviceGrayRaster::draw(image, QSize(9, 8));
    if (!grey)
        return std::nullopt;
    std::vector<std::uint8_t> hash(8, 0);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Nine pixels a row give eight comparisons: a row starting 10, 5, 7 sets bit 0 and
            // leaves bit 1 clear.
            if ((*grey)[r * 9 + c + 1] < (*grey)[r * 9 + c])
                hash[r] |= std::uint8_t(1u << c);
        }
    }
    return hash;
}

} // namespace ImagePerceptualHash
