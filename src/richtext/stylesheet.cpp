#include "stylesheet.h"

namespace tess {

bool TTextStyle::sameLook(const TTextStyle& o) const
{
    return FontName == o.FontName && Size == o.Size && Color == o.Color && BackColor == o.BackColor
        && Bold == o.Bold && Italic == o.Italic && Underline == o.Underline && StrikeOut == o.StrikeOut
        && Overline == o.Overline && Jump == o.Jump;
}

bool TParaStyle::sameLook(const TParaStyle& o) const
{
    return Alignment == o.Alignment && LeftIndent == o.LeftIndent && RightIndent == o.RightIndent
        && FirstIndent == o.FirstIndent && SpaceBefore == o.SpaceBefore && SpaceAfter == o.SpaceAfter
        && Background == o.Background && LineSpacing == o.LineSpacing;
}

int TStyleSheet::findTextStyle(const TTextStyle& look, bool matchName) const
{
    for (std::size_t i = 0; i < TextStyles.size(); ++i)
        if (TextStyles[i].sameLook(look) && (!matchName || TextStyles[i].Name == look.Name))
            return static_cast<int>(i);
    return -1;
}

int TStyleSheet::findOrAddTextStyle(const TTextStyle& look)
{
    int found = findTextStyle(look);
    if (found >= 0)
        return found;
    TextStyles.push_back(look);
    return static_cast<int>(TextStyles.size()) - 1;
}

int TStyleSheet::findParaStyle(const TParaStyle& look) const
{
    for (std::size_t i = 0; i < ParaStyles.size(); ++i)
        if (ParaStyles[i].sameLook(look))
            return static_cast<int>(i);
    return -1;
}

int TStyleSheet::findOrAddParaStyle(const TParaStyle& look)
{
    int found = findParaStyle(look);
    if (found >= 0)
        return found;
    ParaStyles.push_back(look);
    return static_cast<int>(ParaStyles.size()) - 1;
}

int TStyleSheet::findListStyle(const TListStyle& style) const
{
    for (std::size_t i = 0; i < ListStyles.size(); ++i)
        if (ListStyles[i].Levels == style.Levels)
            return static_cast<int>(i);
    return -1;
}

int TStyleSheet::findOrAddListStyle(const TListStyle& style)
{
    int found = findListStyle(style);
    if (found >= 0)
        return found;
    ListStyles.push_back(style);
    return static_cast<int>(ListStyles.size()) - 1;
}

void TStyleSheet::setCharset(int charset)
{
    for (TTextStyle& s : TextStyles)
        s.Charset = charset;
}

const TTextStyle& TStyleSheet::textStyle(int index) const
{
    static const TTextStyle fallback = [] { TTextStyle s; s.Name = "Normal text"; return s; }();
    if (index >= 0 && index < static_cast<int>(TextStyles.size()))
        return TextStyles[static_cast<std::size_t>(index)];
    return TextStyles.empty() ? fallback : TextStyles.front();
}

const TParaStyle& TStyleSheet::paraStyle(int index) const
{
    static const TParaStyle fallback = [] { TParaStyle s; s.Name = "Paragraph Style"; return s; }();
    if (index >= 0 && index < static_cast<int>(ParaStyles.size()))
        return ParaStyles[static_cast<std::size_t>(index)];
    return ParaStyles.empty() ? fallback : ParaStyles.front();
}

namespace {

TTextStyle style(const char* name, int size, QColor color)
{
    TTextStyle s;
    s.Name = name;
    s.Size = size;
    s.Color = color;
    return s;
}

void addParagraphStyles(TStyleSheet& sheet)
{
    TParaStyle left;
    left.Name = "Paragraph Style";
    TParaStyle centred;
    centred.Name = "Centered";
    centred.Alignment = TAlignment::Center;
    sheet.ParaStyles = {left, centred};
}

const QColor kBlack(0, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);

} // namespace

TStyleSheet topicStyleSheet()
{
    TStyleSheet sheet;
    TTextStyle normal = style("Normal text", 10, kBlack);
    TTextStyle heading = style("Heading", 10, kBlue);
    heading.Bold = true;
    TTextStyle sub = style("Subheading", 10, kNavy);
    sub.Bold = true;
    TTextStyle keywords = style("Keywords", 10, kMaroon);
    keywords.Italic = true;
    TTextStyle jump1 = style("Jump 1", 10, kGreen);
    jump1.Underline = true;
    jump1.Jump = true;
    TTextStyle jump2 = jump1;
    jump2.Name = "Jump 2";
    sheet.TextStyles = {normal, heading, sub, keywords, jump1, jump2};
    addParagraphStyles(sheet);
    return sheet;
}

TStyleSheet editorStyleSheet()
{
    TStyleSheet sheet;
    TTextStyle normal = style("Normal text", 9, kBlack);
    TTextStyle heading = style("Heading", 12, kBlack);
    heading.Bold = true;
    TTextStyle sub = style("Subheading", 10, kNavy);
    sub.Bold = true;
    TTextStyle keywords = style("Keywords", 9, kMaroon);
    keywords.Italic = true;
    TTextStyle jump1 = style("Jump 1", 9, kGreen);
    jump1.Underline = true;
    jump1.Jump = true;
    jump1.Protection = rvpLink;
    TTextStyle popup = style("Popup", 9, kGreen);
    popup.Jump = true;
    popup.Protection = rvpLink;
    sheet.TextStyles = {normal, heading, sub, keywords, jump1, popup};
    addParagraphStyles(sheet);
    return sheet;
}

TStyleSheet buildStyleSheet()
{
    return topicStyleSheet();
}

} // namespace tess
