#include "platform/media/MediaProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include "platform/media/MediaModuleInterface.h"

namespace MediaProbe {

namespace {

// The module beside the program: <prefix>/lib/orvanta/modules next to <prefix>/bin.
QString modulePath()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(program).absolutePath() + QStringLiteral("/../lib/orvanta/modules/liborvanta-media.so");
}

// Loaded once, on the first probe, from whichever thread gets there first.
OrvantaMediaDurationFunction durationFunction()
{
    static const OrvantaMediaDurationFunction function = [] {
        static QLibrary module(modulePath());
        if (!module.load()) {
            qWarning("media module not loaded: %s", qPrintable(module.errorString()));
            return OrvantaMediaDurationFunction(nullptr);
        }
        return reinterpret_cast<OrvantaMediaDurationFunction>(module.resolve(orvantaMediaDurationSymbol));
    }();
    return function;
}

} // namespace

std::optional<double> durationSeconds(const QString &path)
{
    if (!QFile::exists(path))
        return std::nullopt;
    const OrvantaMediaDurationFunction function = durationFunction();
    double seconds = 0;
    if (!function || !function(QFile::encodeName(path).constData(), &seconds))
        return std::nullopt;
    return seconds;
}

} // namespace MediaProbe
