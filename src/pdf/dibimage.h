#pragma once
// Device-independent bitmaps (a BITMAPINFO header, an optional colour table and the rows of
// samples) as found in metafile records, decoded into a QImage with bounds checks.

#include "pdf/emfformat.h"

#include <QImage>

namespace tess {

/// Bitmaps larger than this many pixels are refused (a record can claim any size).
inline constexpr long long kMaxDibPixels = 16LL * 1024 * 1024;

/// Decodes a bitmap whose header lies in `info` and whose sample rows lie in `bits`.
/// Supports uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel (with bit-field masks for 16
/// and 32) and the core header. At most `maxRows` rows are read from the bits (the rows of
/// the image beyond them stay white). Returns a null image for anything it cannot decode
/// or that does not fit in the data.
QImage decodeDib(emf::Span info, emf::Span bits, int maxRows = -1);

} // namespace tess
