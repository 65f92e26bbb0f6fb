/*
 * Maps each page filter to its raw value, its title and an image name. rawValue() is the base of
 * the rest: fromRawValue() searches with it and titleKey() builds on it, so changing one of its
 * strings changes both what can be read back and which title is looked up.
 */
#include "core/models/DocumentFilterMode.h"

#include "core/localization/AppLocalization.h"

QString DocumentFilterModes::rawValue(DocumentFilterMode mode)
{
    switch (mode) {
    case DocumentFilterMode::shadowRemoval:
        return QStringLiteral("shadowRemoval");
    case DocumentFilterMode::original:
        return QStringLiteral("original");
    case DocumentFilterMode::brighten:
        return QStringLiteral("brighten");
    case DocumentFilterMode::enhanced:
        return QStringLiteral("enhanced");
    case DocumentFilterMode::blackAndWhite:
        return QStringLiteral("blackAndWhite");
    case DocumentFilterMode::grayscale:
        return QStringLiteral("grayscale");
    }
    return {};
}

std::optional<DocumentFilterMode> DocumentFilterModes::fromRawValue(const QString &rawValue)
{
    // Only modes listed in allCases can be found, so a new mode must be added there too. The match
    // is exact, letter case included: "Grayscale" finds nothing.
    for (const DocumentFilterMode mode : allCases) {
        if (DocumentFilterModes::rawValue(mode) == rawValue)
            return mode;
    }
    return std::nullopt;
}

QString DocumentFilterModes::titleKey(DocumentFilterMode mode)
{
    // For grayscale the key is "scan.filter.grayscale".
    return QStringLiteral("scan.filter.") + rawValue(mode);
}

QString DocumentFilterModes::title(DocumentFilterMode mode)
{
    return AppLocalization::string(titleKey(mode));
}

QString DocumentFilterModes::systemImage(DocumentFilterMode mode)
{
    // These names do not depend on the raw values, so they can change without affecting stored
    // modes or title keys.
    switch (mode) {
    case DocumentFilterMode::shadowRemoval:
        return QStringLiteral("sun.haze");
    case DocumentFilterMode::original:
        return QStringLiteral("photo");
    case DocumentFilterMode::brighten:
        return QStringLiteral("sun.max");
    case DocumentFilterMode::enhanced:
        return QStringLiteral("slider.horizontal.3");
    case DocumentFilterMode::blackAndWhite:
        return QStringLiteral("doc.text.fill");
    case DocumentFilterMode::grayscale:
        return QStringLiteral("circle.lefthalf.striped.horizontal");
    }
    return {};
}
