// Test helpers: split a recorded metafile into records with the bounds-checked reader.
#pragma once

#include "pdf/emfformat.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace tess::testing {

struct ParsedEmf {
    QByteArray bytes;                  // keeps the data the spans point into
    std::vector<emf::Record> records;
    bool malformed = false;

    std::vector<emf::Record> ofType(uint32_t type) const
    {
        std::vector<emf::Record> found;
        for (const emf::Record& r : records)
            if (r.type == type)
                found.push_back(r);
        return found;
    }
    size_t count(uint32_t type) const { return ofType(type).size(); }
};

inline ParsedEmf parseEmf(const QByteArray& bytes)
{
    ParsedEmf parsed;
    parsed.bytes = bytes;
    emf::RecordReader reader(emf::Span(parsed.bytes.constData(), size_t(parsed.bytes.size())));
    emf::Record record;
    while (reader.next(record))
        parsed.records.push_back(record);
    parsed.malformed = reader.malformed();
    return parsed;
}

/// The text of an EMR_EXTTEXTOUTW record.
inline QString recordText(const emf::Record& r)
{
    const std::u16string units =
        r.bytes.utf16(r.bytes.u32(emf::exttextout::offString), r.bytes.u32(emf::exttextout::nChars));
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

/// The face name of an EMR_EXTCREATEFONTINDIRECTW record.
inline QString recordFace(const emf::Record& r)
{
    std::u16string units = r.bytes.utf16(emf::font::lfFaceName, emf::font::faceNameUnits);
    units.resize(std::min(units.size(), units.find(u'\0')));
    return QString::fromUtf16(units.data(), qsizetype(units.size()));
}

}  // namespace tess::testing
