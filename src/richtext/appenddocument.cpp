// Appending one document to another, its styles mapped onto the target's style sheet.
#include "buildsink.h"
#include "richdocument_p.h"

namespace tess {

void TRichDocument::appendDocument(const TRichDocument& other)
{
    TBuildScope scope(*d);
    if (&other == this) {
        appendDocument(save());
        return;
    }
    // Styles are mapped when first used, so unused styles of the source add nothing.
    const TStyleSheet& from = other.styles();
    const int charset = m_styles->TextStyles.empty() ? kDefaultCharset : m_styles->TextStyles.front().Charset;
    std::vector<int> textMap(from.TextStyles.size(), -1), paraMap(from.ParaStyles.size(), -1),
        listMap(from.ListStyles.size(), -1);
    auto mapText = [&](int i) {
        if (i < 0 || i >= static_cast<int>(textMap.size()))
            return 0;
        int& mapped = textMap[static_cast<std::size_t>(i)];
        if (mapped >= 0)
            return mapped;
        const TTextStyle& s = from.TextStyles[static_cast<std::size_t>(i)];
        if (i < static_cast<int>(m_styles->TextStyles.size()) && m_styles->TextStyles[static_cast<std::size_t>(i)].sameLook(s))
            return mapped = i;
        mapped = m_styles->findTextStyle(s);
        if (mapped < 0) {
            TTextStyle added = s;
            added.Charset = charset;
            m_styles->TextStyles.push_back(added);
            mapped = static_cast<int>(m_styles->TextStyles.size()) - 1;
        }
        return mapped;
    };
    auto mapPara = [&](int i) {
        if (i < 0 || i >= static_cast<int>(paraMap.size()))
            return 0;
        int& mapped = paraMap[static_cast<std::size_t>(i)];
        if (mapped < 0) {
            const TParaStyle& s = from.ParaStyles[static_cast<std::size_t>(i)];
            mapped = i < static_cast<int>(m_styles->ParaStyles.size()) && m_styles->ParaStyles[static_cast<std::size_t>(i)].sameLook(s)
                ? i : m_styles->findOrAddParaStyle(s);
        }
        return mapped;
    };
    auto mapList = [&](int i) {
        if (i < 0 || i >= static_cast<int>(listMap.size()))
            return 0;
        int& mapped = listMap[static_cast<std::size_t>(i)];
        if (mapped < 0)
            mapped = m_styles->findOrAddListStyle(from.ListStyles[static_cast<std::size_t>(i)]);
        return mapped;
    };
    TBuildSink sink(*this, {mapText, mapPara, mapList});
    other.walk(sink);
    sink.finish();
}

void TRichDocument::appendDocument(const TStringList& lines)
{
    TRichDocument source(std::make_shared<TStyleSheet>(*m_styles));
    source.load(lines);
    appendDocument(source);
}

} // namespace tess
