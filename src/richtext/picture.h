#pragma once
// A picture inside a rich text document: the original file bytes (PNG, JPEG, GIF or BMP) as
// the author inserted them, kept unchanged so a saved document holds exactly those bytes.

#include <QByteArray>
#include <QImage>

#include <string>

namespace tess {

class TPicture {
public:
    TPicture() = default;

    /// Takes the bytes of a picture file; the format is found from its content.
    /// Throws TRichTextError when the bytes are no readable PNG, JPEG, GIF or BMP picture.
    static TPicture fromBytes(const QByteArray& bytes);
    /// Stores an image made in memory as PNG bytes.
    static TPicture fromImage(const QImage& image);

    bool isNull() const { return m_bytes.isEmpty(); }
    const QByteArray& bytes() const { return m_bytes; }
    /// "png", "jpeg", "gif" or "bmp".
    const std::string& format() const { return m_format; }
    /// The decoded picture (first frame of an animated GIF).
    const QImage& image() const { return m_image; }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    friend bool operator==(const TPicture& a, const TPicture& b) { return a.m_bytes == b.m_bytes; }

private:
    QByteArray m_bytes;
    std::string m_format;
    QImage m_image;
};

} // namespace tess
