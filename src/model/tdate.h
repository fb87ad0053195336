#pragma once
// A calendar day without time of day, as topics record their creation and change dates.

namespace tess {

struct TDate {
    int Day = 0;    ///< 1..31, 0 for "no date"
    int Month = 0;  ///< 1..12
    int Year = 0;   ///< full year, e.g. 2004

    /// True when the three fields name a real day of the Gregorian calendar.
    bool isValid() const;
    /// Today's date on the local clock.
    static TDate today();

    friend bool operator==(const TDate&, const TDate&) = default;
};

} // namespace tess
