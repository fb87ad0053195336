#include "pdf/tessimage.h"

#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <csetjmp>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace tess {

namespace {

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::longjmp(manager->jump, 1);
}

/// Output to a growing memory buffer allocated by libjpeg, freed by the owner.
struct JpegMemory {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    ~JpegMemory() { std::free(buffer); }
};

bool compressJpeg(const QImage& rgb, int quality, JpegMemory& memory)
{
    jpeg_compress_struct cinfo;
    JpegErrorManager errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = jpegErrorExit;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &memory.buffer, &memory.size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

std::string deflateZlib(const std::string& data)
{
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(data.data()),
                       static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    if (rc != Z_OK)
        throw std::runtime_error("Compression failed");
    out.resize(size);
    return out;
}

std::string encodeJpeg(const QImage& bitmap, int quality)
{
    if (bitmap.isNull())
        return {};
    QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    JpegMemory memory;
    if (!compressJpeg(rgb, std::clamp(quality, 1, 100), memory))
        return {};
    return std::string(reinterpret_cast<const char*>(memory.buffer), memory.size);
}

std::string encodeFlateRgb(const QImage& bitmap)
{
    QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
    const std::size_t rowBytes = static_cast<std::size_t>(rgb.width()) * 3;
    std::string samples;
    samples.reserve(rowBytes * static_cast<std::size_t>(std::max(0, rgb.height())));
    for (int y = 0; y < rgb.height(); ++y)
        samples.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rowBytes);
    return deflateZlib(samples);
}

TTessImage::TTessImage(const QImage& bitmap, int quality)
    : m_width(bitmap.width()), m_height(bitmap.height())
{
    std::string jpeg = encodeJpeg(bitmap, quality);
    std::string flate = encodeFlateRgb(bitmap);
    if (jpeg.empty() || flate.size() < jpeg.size()) {
        m_filter = Filter::Flate;
        m_data = std::move(flate);
    } else {
        m_filter = Filter::DCT;
        m_data = std::move(jpeg);
    }
}

std::string TTessImage::objectBody() const
{
    std::string body = "<</Type/XObject/Subtype/Image/ColorSpace/DeviceRGB/BitsPerComponent 8/Width " +
                       std::to_string(m_width) + "/Height " + std::to_string(m_height) +
                       (m_filter == Filter::DCT ? "/Filter/DCTDecode" : "/Filter/FlateDecode") +
                       "/Length " + std::to_string(m_data.size()) + ">>\r\nstream\r\n";
    body += m_data;
    body += "endstream";
    return body;
}

} // namespace tess
