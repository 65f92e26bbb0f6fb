#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/models/ToolArtwork.h"
#include "core/models/ToolCategory.h"

// One row of the tool catalogue.
struct ToolDefinition
{
    QString id;
    QString titleKey;
    QString subtitleKey;
    QString systemImage;
    ToolCategory category = ToolCategory::documents;
    bool isAvailable = true;
    ToolArtwork artwork;

    QString title() const;
    QString subtitle() const;

    bool operator==(const ToolDefinition &) const = default;

    // The catalogue of this release: 46 rows in display order.
    static const QList<ToolDefinition> &macRelease();
    // The earlier catalogue, searched only after `macRelease`.
    static const QList<ToolDefinition> &firstRelease();
    // The row of an identifier or alias; exact comparison, `macRelease` first.
    static std::optional<ToolDefinition> lookup(const QString &id);
};
