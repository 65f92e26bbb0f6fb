#include "platform/media/MediaProbe.h"

#include <QFile>

#include "platform/media/MediaModuleInterface.h"
#include "platform/modules/ModuleLibrary.h"

namespace MediaProbe {

std::optional<double> durationSeconds(const QString &path)
{
    if (!QFile::exists(path))
        return std::nullopt;
    const auto function = ModuleLibrary::function<OrvantaMediaDurationFunction>(QStringLiteral("liborvanta-media.so"),
                                                                                 orvantaMediaDurationSymbol);
    double seconds = 0;
    if (!function || !function(QFile::encodeName(path).constData(), &seconds))
        return std::nullopt;
    return seconds;
}

} // namespace MediaProbe
