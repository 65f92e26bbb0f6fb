/*
 * Gives each scan mode a text form and finds the mode again from it. The lookup back calls
 * rawValue() for each entry of allCases, so a new mode needs both a switch case and an entry
 * there.
 */
#include "shared/scanner/ScanMode.h"

QString ScanModes::rawValue(ScanMode mode)
{
    switch (mode) {
    case ScanMode::document:
        return QStringLiteral("document");
    case ScanMode::page:
        return QStringLiteral("page");
    case ScanMode::leftPage:
        return QStringLiteral("leftPage");
    case ScanMode::rightPage:
        return QStringLiteral("rightPage");
    case ScanMode::screen:
        return QStringLiteral("screen");
    case ScanMode::object:
        return QStringLiteral("object");
    }
    return {};
}

std::optional<ScanMode> ScanModes::fromRawValue(const QString &rawValue)
{
    for (const ScanMode mode : allCases) {
        if (ScanModes::rawValue(mode) == rawValue)
            return mode;
    }
    // The match is exact and case-sensitive: "leftPage" gives a mode, "leftpage" ends here with
    // none.
    return std::nullopt;
}

bool ScanModes::isPageMode(ScanMode mode)
{
    return mode == ScanMode::page || mode == ScanMode::leftPage || mode == ScanMode::rightPage;
}
