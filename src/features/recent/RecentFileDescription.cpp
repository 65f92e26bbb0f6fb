/*
 * Derives the texts, symbols, colours and follow-up tools of a history row from a processed item.
 * Title, symbol and tint first look up the tool that made the result; only when the lookup fails
 * do the title and symbol go by the file's extension and the tint by a fixed blue. Nothing is
 * stored here, so a call reflects the registry and language at that moment.
 */
#include "features/recent/RecentFileDescription.h"

#include <QFileInfo>
#include <QLocale>

#include "core/localization/AppLocalization.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/format/DateFormatter.h"
#include "shared/AppTheme.h"
#include "shared/ToolRegistry.h"

namespace RecentFileDescription {

namespace {

QString extensionOf(const ProcessedItem &item)
{
    // Takes the text after the last dot, so "a.tar.GZ" gives "gz" and a name without a dot gives
    // an empty string. Only the path is read; the file need not exist.
    return QFileInfo(item.filePath).suffix().toLower();
}

// The comparison is exact, so candidates must be written in lower case to match what extensionOf()
// returns.
bool isOneOf(const QString &extension, std::initializer_list<const char *> list)
{
    for (const char *candidate : list) {
        if (extension == QLatin1String(candidate))
            return true;
    }
    return false;
}

} // namespace

QString operationTitle(const ProcessedItem &item)
{
    if (const auto tool = ToolDefinition::lookup(item.toolID))
        return AppLocalization::string(tool->titleKey);
    const QString extension = extensionOf(item);
    if (extension == QLatin1String("pdf"))
        return AppLocalization::string(QStringLiteral("recent.type.pdf"));
    if (isOneOf(extension, {"jpg", "jpeg", "png", "heic", "gif"}))
        return AppLocalization::string(QStringLiteral("recent.type.image"));
    if (isOneOf(extension, {"mp4", "mov", "m4v"}))
        return AppLocalization::string(QStringLiteral("recent.type.video"));
    if (extension == QLatin1String("zip"))
        return AppLocalization::string(QStringLiteral("recent.type.zip"));
    // Extensions without a type title end here, audio included: an "mp3" from an unknown tool is
    // titled with its file name, although fileIcon() has a symbol for it.
    return item.fileName;
}

QString fileIcon(const ProcessedItem &item)
{
    const QString extension = extensionOf(item);
    if (isOneOf(extension, {"jpg", "jpeg", "png", "heic", "gif"}))
        return QStringLiteral("photo");
    if (extension == QLatin1String("pdf"))
        return QStringLiteral("doc.richtext");
    if (isOneOf(extension, {"mp4", "mov", "m4v"}))
        return QStringLiteral("video");
    if (isOneOf(extension, {"m4a", "mp3", "wav"}))
        return QStringLiteral("waveform");
    if (extension == QLatin1String("zip"))
        return QStringLiteral("archivebox");
    return QStringLiteral("doc");
}

QString iconSystemName(const ProcessedItem &item)
{
    if (const auto tool = ToolDefinition::lookup(item.toolID))
        return tool->systemImage;
    return fileIcon(item);
}

QColor fallbackBlue()
{
    return AppTheme::controlBlue();
}

QColor screenAccent()
{
    return AppTheme::accent(ToolCategory::organization);
}

QColor iconTint(const ProcessedItem &item)
{
    if (const auto tool = ToolDefinition::lookup(item.toolID))
        return AppTheme::accent(tool->category);
    return fallbackBlue();
}

QStringList pdfToolIDs()
{
    return ToolRegistry::shared().pdfResultTools();
}

// Keeps the order of pdfToolIDs(). An empty result is reported as no value, so a caller that gets
// a list can build a submenu without checking for entries.
std::optional<QList<ToolDefinition>> toolsForFile(const ProcessedItem &item)
{
    if (extensionOf(item) != QLatin1String("pdf"))
        return std::nullopt;
    QList<ToolDefinition> tools;
    for (const QString &id : pdfToolIDs()) {
        const auto tool = ToolDefinition::lookup(id);
        // An id without a definition is skipped in the same way as an unavailable tool.
        if (tool && tool->isAvailable)
            tools.append(*tool);
    }
    if (tools.isEmpty())
        return std::nullopt;
    return tools;
}

QString dateText(const QDateTime &createdAt)
{
    return DateFormatter::abbreviatedDateShortTime(createdAt, AppLocalization::currentLanguageCode());
}

QString metadataLine(qint64 fileSize, const QDateTime &createdAt)
{
    // The argument order must match the placeholders of the localized format.
    return AppLocalization::format(QStringLiteral("recent.file-metadata.format"),
        {ByteCountFormatter::string(fileSize, AppLocalization::selectedLocale()), dateText(createdAt)});
}

} // namespace RecentFileDescription
