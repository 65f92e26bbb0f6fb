/*
 * Turns a scanned asset into a JSON object and back. Reading is all or nothing: each field is
 * parsed into an optional first, and the asset is built only when all of them parsed. A missing
 * creation date is the one gap allowed, matching the writer, which leaves that key out when there
 * is no date.
 */
#include "shared/photolibrary/AlbumSceneAsset.h"

#include "shared/photolibrary/PhotoLibraryJson.h"

namespace {

// The writer and the reader share these keys, so a renamed key stays the same on both sides.
const QString isScreenRecordingKey = QStringLiteral("isScreenRecording");
const QString isScreenshotKey = QStringLiteral("isScreenshot");
const QString isSelfPortraitKey = QStringLiteral("isSelfPortrait");
const QString hasQRCodeKey = QStringLiteral("hasQRCode");
const QString hasDocumentTextKey = QStringLiteral("hasDocumentText");

} // namespace

QJsonObject AlbumSceneAsset::toJson() const
{
    QJsonObject object {{QStringLiteral("id"), id}, {QStringLiteral("mediaKind"), PhotoMediaKinds::rawValue(mediaKind)},
        {QStringLiteral("duration"), PhotoLibraryJson::number(duration)}, {QStringLiteral("byteCount"), byteCount},
        {isScreenRecordingKey, isScreenRecording}, {isScreenshotKey, isScreenshot}, {isSelfPortraitKey, isSelfPortrait},
        {hasQRCodeKey, hasQRCode}, {hasDocumentTextKey, hasDocumentText}};
    if (creationDate)
        object.insert(QStringLiteral("creationDate"), PhotoLibraryJson::date(*creationDate));
    return object;
}

std::optional<AlbumSceneAsset> AlbumSceneAsset::fromJson(const QJsonValue &value)
{
    using namespace PhotoLibraryJson;
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto id = string(object, QStringLiteral("id"));
    // Two optionals are nested here: the outer one is empty when the value cannot be read, the
    // inner one when there is simply no date. Only the outer one is checked below.
    const auto creationDate = optionalDate(object, QStringLiteral("creationDate"));
    const auto mediaKindText = string(object, QStringLiteral("mediaKind"));
    const auto mediaKind = mediaKindText ? PhotoMediaKinds::fromRawValue(*mediaKindText) : std::nullopt;
    const auto duration = real(object, QStringLiteral("duration"));
    const auto byteCount = integer(object, QStringLiteral("byteCount"));
    const auto screenRecording = boolean(object, isScreenRecordingKey);
    const auto screenshot = boolean(object, isScreenshotKey);
    const auto selfPortrait = boolean(object, isSelfPortraitKey);
    const auto qrCode = boolean(object, hasQRCodeKey);
    const auto documentText = boolean(object, hasDocumentTextKey);
    if (!id || !creationDate || !mediaKind || !duration || !byteCount || !screenRecording || !screenshot
        || !selfPortrait || !qrCode || !documentText)
        return std::nullopt;
    // The values are matched to the fields by position. The five flags are all bool, so swapping
    // two of them, or reordering the struct, would still compile and mix up the signals.
    return AlbumSceneAsset {*id, *creationDate, *mediaKind, *duration, *byteCount, *screenRecording, *screenshot,
        *selfPortrait, *qrCode, *documentText};
}
