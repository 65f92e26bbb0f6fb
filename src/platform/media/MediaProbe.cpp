/*
 * Answers questions about a media file by calling C functions looked up in liborvanta-media.so. A
 * path that does not exist, a function that cannot be found and a call that reports 0 end alike,
 * in nullopt.
 */
#include "platform/media/MediaProbe.h"

#include <QFile>
#include <QTimeZone>

#include "platform/media/MediaModuleInterface.h"
#include "platform/modules/ModuleLibrary.h"

namespace MediaProbe {

std::optional<double> durationSeconds(const QString &path)
{
    if (!QFile::exists(path))
        return std::nullopt;
    const auto function = ModuleLibrary::function<OrvantaMediaDurationFunction>(
        QStringLiteral("liborvanta-media.so"), orvantaMediaDurationSymbol);
    double seconds = 0;
    if (!function || !function(QFile::encodeName(path).constData(), &seconds))
        return std::nullopt;
    return seconds;
}

std::optional<LibraryVideo> libraryVideo(const QString &path)
{
    if (!QFile::exists(path))
        return std::nullopt;
    const auto function = ModuleLibrary::function<OrvantaMediaLibraryVideoFunction>(
        QStringLiteral("liborvanta-media.so"), orvantaMediaLibraryVideoSymbol);
    double seconds = 0;
    long long creation = 0;
    // An absent function counts as answer 0, so it takes the same way out as a refused file.
    const int answer = function ? function(QFile::encodeName(path).constData(), &seconds, &creation) : 0;
    if (answer == 0)
        return std::nullopt;
    LibraryVideo video;
    video.seconds = seconds;
    // Only answer 2 vouches for `creation`. It counts microseconds, so 1500999 becomes 1500 ms;
    // with other non-zero answers the date stays unset.
    if (answer == 2)
        video.creationDate = QDateTime::fromMSecsSinceEpoch(creation / 1000, QTimeZone::utc());
    return video;
}

} // namespace MediaProbe
