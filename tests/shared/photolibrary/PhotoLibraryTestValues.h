/*
 * Builds photo candidates, quality inputs and plain grey images from a few literals, so that a
 * test case fits on one line of a table. Dates count from one fixed UTC moment and fingerprints
 * come from an integer, so distances in time and in bits can be read off the numbers themselves.
 */
#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTimeZone>

#include <cstdint>
#include <string>
#include <optional>
#include <vector>

#include "shared/photolibrary/PhotoLibraryCandidate.h"
#include "shared/photolibrary/PhotoQualityCandidate.h"
#include "shared/photolibrary/PhotoQualityInput.h"

// Small values the photo library tests build their cases from.
namespace PhotoLibraryTestValues {

// Kept to the millisecond: at(1.5) is 12:00:01.500, and anything finer is cut off.
inline QDateTime at(double seconds)
{
    static const QDateTime base(QDate(2024, 5, 10), QTime(12, 0), QTimeZone::utc());
    return base.addMSecs(qint64(seconds * 1000));
}

// Lowest byte first: 0x7 gives a 7 and seven zeros, 0xffff0000 sets bytes 2 and 3 to 0xff.
inline std::vector<std::uint8_t> fingerprint(std::uint64_t bits)
{
    std::vector<std::uint8_t> bytes(8);
    for (std::size_t i = 0; i < 8; ++i)
        bytes[i] = std::uint8_t(bits >> (8 * i));
    return bytes;
}

// Without seconds the creation date is left as the candidate's own default, which is how the tests
// make an undated photo.
inline PhotoLibraryCandidate candidate(
    const char *id, std::optional<double> seconds, std::optional<std::vector<std::uint8_t>> print, qint64 bytes = 0)
{
    PhotoLibraryCandidate value;
    value.id = QString::fromUtf8(id);
    if (seconds)
        value.creationDate = at(*seconds);
    value.fingerprint = std::move(print);
    value.byteCount = bytes;
    return value;
}

inline QImage uniform(int grey, QSize size = QSize(64, 64))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(grey, grey, grey));
    return image;
}

// At the default 512 by 512 the service does not scale sharpness down, so a test sees the raw
// value.
inline PhotoQualityInput input(const char *id, QImage thumbnail, QSizeF pixelSize = QSizeF(512, 512))
{
    PhotoQualityInput value;
    value.assetID = QString::fromUtf8(id);
    value.thumbnail = std::move(thumbnail);
    value.pixelSize = pixelSize;
    return value;
}

// Writes the score directly with no image behind it, and leaves the recommendation at its default.
inline PhotoQualityCandidate scored(
    const char *id, double sharpness, double exposure, std::optional<double> faceQuality = std::nullopt)
{
    PhotoQualityCandidate value;
    value.assetID = QString::fromUtf8(id);
    value.score.sharpness = sharpness;
    value.score.exposure = exposure;
    value.score.faceQuality = faceQuality;
    return value;
}

// Identifiers as plain strings, which compare and print well in expectations.
template <typename Values, typename Id> std::vector<std::string> ids(const Values &values, Id id)
{
    std::vector<std::string> result;
    for (const auto &value : values)
        result.push_back(id(value).toStdString());
    return result;
}

} // namespace PhotoLibraryTestValues
