#include "pdf/dibimage.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tess {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitFields = 3;

struct Mask {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Mask(std::uint32_t m = 0) : mask(m)
    {
        if (m == 0)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1))
            ++bits;
    }
    int value(std::uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        std::uint32_t v = (pixel & mask) >> shift;
        if (bits >= 8)
            return static_cast<int>(v >> (bits - 8));
        std::uint32_t max = (1u << bits) - 1;
        return static_cast<int>(v * 255 / max);
    }
};

} // namespace

QImage decodeDib(emf::Span info, emf::Span bits, int maxRows)
{
    const std::uint32_t headerSize = info.u32(0);
    if (headerSize < 12 || !info.fits(0, headerSize))
        return {};
    long long width = 0;
    long long height = 0;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    std::size_t paletteEntrySize = 4;
    if (headerSize == 12) {  // BITMAPCOREHEADER
        width = info.u16(4);
        height = info.i16(6);
        bitCount = info.u16(10);
        paletteEntrySize = 3;
    } else if (headerSize >= 40) {
        width = info.i32(4);
        height = info.i32(8);
        bitCount = info.u16(14);
        compression = info.u32(16);
        colorsUsed = info.u32(32);
    } else {
        return {};
    }
    const bool topDown = height < 0;
    height = std::llabs(height);
    if (width <= 0 || height <= 0 || width * height > kMaxDibPixels)
        return {};
    if (compression != kBiRgb && compression != kBiBitFields)
        return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32)
        return {};

    // Colour masks for 16 and 32 bits.
    Mask red(0x00FF0000), green(0x0000FF00), blue(0x000000FF);
    if (bitCount == 16) {
        red = Mask(0x7C00);
        green = Mask(0x03E0);
        blue = Mask(0x001F);
    }
    std::size_t tableOffset = headerSize;
    if (compression == kBiBitFields) {
        if (bitCount != 16 && bitCount != 32)
            return {};
        // The masks follow a 40-byte header; larger headers hold them inside.
        std::size_t maskOffset = 40;
        if (!info.fits(maskOffset, 12))
            return {};
        red = Mask(info.u32(maskOffset));
        green = Mask(info.u32(maskOffset + 4));
        blue = Mask(info.u32(maskOffset + 8));
        if (headerSize == 40)
            tableOffset += 12;
    }

    std::vector<QRgb> palette;
    if (bitCount <= 8) {
        std::size_t entries = colorsUsed ? colorsUsed : (1u << bitCount);
        entries = std::min<std::size_t>(entries, 256);
        if (!info.fits(tableOffset, entries * paletteEntrySize))
            return {};
        palette.resize(1u << bitCount, qRgb(0, 0, 0));
        for (std::size_t i = 0; i < entries; ++i) {
            std::size_t at = tableOffset + i * paletteEntrySize;
            palette[i] = qRgb(info.u8(at + 2), info.u8(at + 1), info.u8(at));
        }
    }

    const long long stride = ((width * bitCount + 31) / 32) * 4;
    long long rows = height;
    if (maxRows >= 0)
        rows = std::min<long long>(rows, maxRows);
    rows = std::min<long long>(rows, static_cast<long long>(bits.size()) / stride);
    if (rows <= 0)
        return {};

    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(Qt::white);
    for (long long row = 0; row < rows; ++row) {
        const std::size_t base = static_cast<std::size_t>(row * stride);
        const int y = static_cast<int>(topDown ? row : height - 1 - row);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (long long x = 0; x < width; ++x) {
            QRgb pixel = qRgb(0, 0, 0);
            const std::size_t px = static_cast<std::size_t>(x);
            switch (bitCount) {
            case 1: pixel = palette[(bits.u8(base + px / 8) >> (7 - px % 8)) & 1]; break;
            case 4: pixel = palette[(bits.u8(base + px / 2) >> (px % 2 ? 0 : 4)) & 15]; break;
            case 8: pixel = palette[bits.u8(base + px)]; break;
            case 16: {
                std::uint32_t v = bits.u16(base + px * 2);
                pixel = qRgb(red.value(v), green.value(v), blue.value(v));
                break;
            }
            case 24:
                pixel = qRgb(bits.u8(base + px * 3 + 2), bits.u8(base + px * 3 + 1),
                             bits.u8(base + px * 3));
                break;
            case 32: {
                std::uint32_t v = bits.u32(base + px * 4);
                pixel = qRgb(red.value(v), green.value(v), blue.value(v));
                break;
            }
            }
            line[x] = pixel;
        }
    }
    return image;
}

} // namespace tess
