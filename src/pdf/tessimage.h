#pragma once
// TTessImage: one placed bitmap, encoded for the PDF file when it is registered. Each bitmap
// is encoded twice, as baseline JPEG and as deflated RGB samples, and the smaller is kept.

#include <string>

class QImage;

namespace tess {

class TTessImage {
public:
    enum class Filter { DCT, Flate };

    /// Encodes the bitmap; quality is the JPEG quality 1..100 (clamped).
    TTessImage(const QImage& bitmap, int quality);

    int width() const { return m_width; }
    int height() const { return m_height; }
    Filter filter() const { return m_filter; }
    /// The encoded bytes, exactly as they go into the stream.
    const std::string& data() const { return m_data; }

    /// Object number, 0 until the object is written.
    int ObjectNumber = 0;

    /// The image object's dictionary, "stream" and the data, up to "endstream" (no CR LF
    /// after it).
    std::string objectBody() const;

private:
    int m_width = 0;
    int m_height = 0;
    Filter m_filter = Filter::DCT;
    std::string m_data;
};

/// Baseline JPEG of a bitmap at a quality 1..100; empty for an empty bitmap.
std::string encodeJpeg(const QImage& bitmap, int quality);
/// The bitmap as rows of red, green, blue samples (no padding), deflated as a zlib stream.
std::string encodeFlateRgb(const QImage& bitmap);
/// zlib stream of the data at the default compression level.
std::string deflateZlib(const std::string& data);

} // namespace tess
