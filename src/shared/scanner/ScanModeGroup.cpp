/*
 * Sorts the scan modes into the toggle's groups and supplies the text forms, symbols and title
 * keys for groups and modes. modes() leads from a group to its modes and groupOf() from a mode to
 * its group, and the two are written out separately, so a new mode has to be placed in both.
 */
#include "shared/scanner/ScanModeGroup.h"

namespace ScanModeGroups {

QString rawValue(ScanModeGroup group)
{
    switch (group) {
    case ScanModeGroup::document:
        return QStringLiteral("document");
    case ScanModeGroup::book:
        return QStringLiteral("book");
    case ScanModeGroup::frame:
        return QStringLiteral("frame");
    }
    return {};
}

std::optional<ScanModeGroup> fromRawValue(const QString &value)
{
    for (const ScanModeGroup group : allCases) {
        if (rawValue(group) == value)
            return group;
    }
    return std::nullopt;
}

QString symbol(ScanModeGroup group)
{
    switch (group) {
    case ScanModeGroup::document:
        return QStringLiteral("doc.text");
    case ScanModeGroup::book:
        return QStringLiteral("book");
    case ScanModeGroup::frame:
        return QStringLiteral("viewfinder");
    }
    return {};
}

QString titleKey(ScanModeGroup group)
{
    // The raw value is part of the key, so changing a raw value also changes which title is looked
    // up.
    return QStringLiteral("scan.mode.group.") + rawValue(group);
}

std::vector<ScanMode> modes(ScanModeGroup group)
{
    switch (group) {
    case ScanModeGroup::document:
        // Empty even though groupOf() puts ScanMode::document in this group, so a caller cannot
        // count on a first element.
        return {};
    case ScanModeGroup::book:
        return {ScanMode::page, ScanMode::leftPage, ScanMode::rightPage};
    case ScanModeGroup::frame:
        return {ScanMode::screen, ScanMode::object};
    }
    return {};
}

ScanModeGroup groupOf(ScanMode mode)
{
    if (ScanModes::isPageMode(mode))
        return ScanModeGroup::book;
    if (mode == ScanMode::screen || mode == ScanMode::object)
        return ScanModeGroup::frame;
    // The fallback as well as the answer for ScanMode::document: a mode that neither test above
    // knows lands in the document group.
    return ScanModeGroup::document;
}

QString modeTitleKey(ScanMode mode)
{
    switch (mode) {
    case ScanMode::document:
        return QStringLiteral("scan.mode.group.document");
    case ScanMode::page:
        return QStringLiteral("scan.mode.page.auto");
    case ScanMode::leftPage:
        return QStringLiteral("scan.mode.page.left");
    case ScanMode::rightPage:
        return QStringLiteral("scan.mode.page.right");
    case ScanMode::screen:
        return QStringLiteral("scan.mode.frame.screen");
    case ScanMode::object:
        return QStringLiteral("scan.mode.frame.object");
    }
    return {};
}

} // namespace ScanModeGroups
