#pragma once
// The records of links and bookmarks that TTessPDF collects while pages are drawn.

#include <string>

namespace tess {

/// One link annotation.
struct TLink {
    int PageIndex = 0;  ///< 0-based page that was current when the link was registered
    int Left = 0, Top = 0, Right = 0, Bottom = 0;  ///< PDF points
    bool Border = false;  ///< false: "/Border []"; true: no border entry
    std::string Uri;      ///< web address; empty for links to a page
    int TargetPage = 0;   ///< 1-based (links to a page)
    int TargetTop = 0;    ///< canvas pixels from the top of the target page
};

/// One bookmark.
struct TOutline {
    std::string Title;
    int Parent = -1;  ///< index of the parent bookmark, -1 for top level
    int Page = 1;     ///< 1-based
    int Top = 0;      ///< canvas pixels
    int Level = 0;
    int ObjectNumber = 0;
    int ParentObject = 0, FirstChildObject = 0, NextSiblingObject = 0;
    int ChildCount = 0;
};

} // namespace tess
