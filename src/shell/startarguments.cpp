#include "startarguments.h"

namespace tess {

TStartArguments parseStartArguments(const QStringList& arguments)
{
    TStartArguments result;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--topic")) {
            if (i + 1 < arguments.size())
                result.Topic = std::max(0, arguments.at(++i).toInt());
        } else if (a.startsWith(QLatin1String("--topic="))) {
            result.Topic = std::max(0, a.mid(8).toInt());
        } else if (a.startsWith(QLatin1String("--"))) {
            continue;
        } else if (result.Project.isEmpty()) {
            result.Project = a;
        }
    }
    return result;
}

} // namespace tess
