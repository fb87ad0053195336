#include "tdate.h"

#include <chrono>

namespace tess {

bool TDate::isValid() const
{
    using namespace std::chrono;
    if (Year < 1 || Year > 9999)
        return false;
    return year_month_day{year{Year}, month{static_cast<unsigned>(Month)},
                          day{static_cast<unsigned>(Day)}}
        .ok() && Month >= 1 && Day >= 1;
}

TDate TDate::today()
{
    using namespace std::chrono;
    const auto now = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return TDate{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

} // namespace tess
