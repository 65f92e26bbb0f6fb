/*
 * Converts a media kind to its raw string and back; the way back compares against the strings of
 * the forward mapping, so the two directions cannot disagree.
 */
#include "shared/photolibrary/PhotoMediaKind.h"

QString PhotoMediaKinds::rawValue(PhotoMediaKind kind)
{
    switch (kind) {
    case PhotoMediaKind::photo:
        return QStringLiteral("照片");
    case PhotoMediaKind::video:
        return QStringLiteral("视频");
    }
    return {};
}

std::optional<PhotoMediaKind> PhotoMediaKinds::fromRawValue(const QString &rawValue)
{
    for (const PhotoMediaKind kind : {PhotoMediaKind::photo, PhotoMediaKind::video}) {
        if (PhotoMediaKinds::rawValue(kind) == rawValue)
            return kind;
    }
    return std::nullopt;
}
