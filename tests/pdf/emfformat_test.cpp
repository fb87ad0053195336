// The EMF byte reader and record writer: little-endian values, bounds, padding.
#include "pdf/emfformat.h"

#include <gtest/gtest.h>

using namespace tess::emf;

TEST(EmfFormat, WriterPadsToFourAndPatchesTheSize)
{
    std::vector<uint8_t> out;
    {
        RecordWriter w(out, EMR_EXTTEXTOUTW);
        w.u8(1).u16(0x0302);  // 8 + 3 bytes -> padded to 12
    }
    {
        RecordWriter w(out, EMR_LINETO);
        w.i32(-5).i32(70000);
    }
    ASSERT_EQ(out.size(), 28u);
    RecordReader reader(Span(out.data(), out.size()));
    Record r;
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, uint32_t(EMR_EXTTEXTOUTW));
    EXPECT_EQ(r.size, 12u);
    EXPECT_EQ(r.bytes.u8(8), 1);
    EXPECT_EQ(r.bytes.u16(9), 0x0302);
    EXPECT_EQ(r.bytes.u8(11), 0);
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.type, uint32_t(EMR_LINETO));
    EXPECT_EQ(r.bytes.i32(point::x), -5);
    EXPECT_EQ(r.bytes.i32(point::y), 70000);
    EXPECT_FALSE(reader.next(r));
    EXPECT_FALSE(reader.malformed());
}

TEST(EmfFormat, SpanNeverReadsOutside)
{
    const uint8_t data[6] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    const Span span(data, sizeof data);
    EXPECT_EQ(span.u32(0), 0x04030201u);
    EXPECT_EQ(span.u32(2), 0x06050403u);
    EXPECT_EQ(span.u32(3), 0u);                  // would need byte 6
    EXPECT_EQ(span.u16(5), 0u);
    EXPECT_EQ(span.u8(6), 0u);
    EXPECT_EQ(span.u32(SIZE_MAX - 1), 0u);       // offset overflow
    EXPECT_FALSE(span.fits(SIZE_MAX, 2));
    EXPECT_TRUE(span.fits(6, 0));
    EXPECT_TRUE(span.sub(4, 3).empty());
    EXPECT_EQ(span.sub(4, 2).u16(0), 0x0605);
    EXPECT_TRUE(span.utf16(2, 3).empty());       // 6 bytes from offset 2 do not fit
    EXPECT_EQ(span.utf16(2, 2), std::u16string({char16_t(0x0403), char16_t(0x0605)}));
    EXPECT_TRUE(span.utf16(0, SIZE_MAX / 2 + 1).empty());
    EXPECT_EQ(Span().u32(0), 0u);
}

TEST(EmfFormat, ReaderStopsAtBadSizes)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t goodRecords;
    };
    auto rec = [](uint32_t type, uint32_t size) {
        std::vector<uint8_t> v(8, 0);
        for (int i = 0; i < 4; ++i) {
            v[size_t(i)] = uint8_t(type >> (8 * i));
            v[size_t(4 + i)] = uint8_t(size >> (8 * i));
        }
        return v;
    };
    auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"size zero", rec(EMR_SAVEDC, 0), 0},
        {"size below eight", rec(EMR_SAVEDC, 4), 0},
        {"size past the end", join(rec(EMR_SAVEDC, 8), rec(EMR_LINETO, 16)), 1},
        {"huge size", join(rec(EMR_SAVEDC, 8), rec(EMR_LINETO, 0xFFFFFFF8u)), 1},
        {"truncated header", {0x21, 0, 0, 0, 8, 0}, 0},
    };
    for (const Case& c : cases) {
        RecordReader reader(Span(c.bytes.data(), c.bytes.size()));
        Record r;
        size_t good = 0;
        while (reader.next(r))
            ++good;
        EXPECT_EQ(good, c.goodRecords) << c.name;
        EXPECT_TRUE(reader.malformed()) << c.name;
    }
}
