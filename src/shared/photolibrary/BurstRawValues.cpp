/*
 * Converts the two burst enums to and from their strings. Parsing compares the input with what the
 * forward conversion gives for each case, so every spelling is written once.
 */
#include "shared/photolibrary/BurstDiscoveryMode.h"
#include "shared/photolibrary/BurstPhotoGroupSource.h"

QString BurstPhotoGroupSources::rawValue(BurstPhotoGroupSource source)
{
    // Anything but nativeBurst takes the second string, so a new case needs its own branch here.
    return source == BurstPhotoGroupSource::nativeBurst ? QStringLiteral("nativeBurst") : QStringLiteral("rapidShots");
}

std::optional<BurstPhotoGroupSource> BurstPhotoGroupSources::fromRawValue(const QString &rawValue)
{
    // A case left out of this list would never parse. The match is exact: "NativeBurst" gives
    // nullopt.
    for (const BurstPhotoGroupSource source : {BurstPhotoGroupSource::nativeBurst, BurstPhotoGroupSource::rapidShots}) {
        if (BurstPhotoGroupSources::rawValue(source) == rawValue)
            return source;
    }
    return std::nullopt;
}

QString BurstDiscoveryModes::rawValue(BurstDiscoveryMode mode)
{
    return mode == BurstDiscoveryMode::nativeOnly ? QStringLiteral("nativeOnly")
                                                  : QStringLiteral("includingRapidShots");
}

std::optional<BurstDiscoveryMode> BurstDiscoveryModes::fromRawValue(const QString &rawValue)
{
    for (const BurstDiscoveryMode mode : allCases) {
        if (BurstDiscoveryModes::rawValue(mode) == rawValue)
            return mode;
    }
    return std::nullopt;
}
