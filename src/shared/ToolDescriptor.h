#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include "core/models/ToolCategory.h"
#include "shared/DroppedFileKind.h"

class ProcessingHistoryStore;
class QWidget;

// What the application knows of one tool beyond its catalogue row, registered from the tool's
// own folder: the router, the drop planner, the root view, the theme and Recent Files read it.
struct ToolDescriptor
{
    // A new screen of the tool; it records its results in `history`, which outlives it.
    using ScreenFactory = std::function<QWidget *(ProcessingHistoryStore &history, QWidget *parent)>;

    // The place of the tool among those offered for one kind of dropped files, first at 0.
    struct DropOffer
    {
        DroppedFileKind kind = DroppedFileKind::other;
        int rank = 0;
    };

    // Another identifier that opens this tool and counts under its `id`, with a screen of its
    // own or none.
    struct Alias
    {
        QString id;
        ScreenFactory screen;
    };

    QString id;
    ToolCategory category = ToolCategory::documents;
    // The icon's own gradient, top-leading then bottom-trailing; the category's without one.
    std::optional<std::pair<QColor, QColor>> iconColours;
    QList<DropOffer> drops;
    // The place of the tool among those Recent Files offers for a PDF result, first at 0.
    std::optional<int> pdfResultRank;
    // Marked as new in the galleries.
    bool isNew = false;
    // May use the whole width of the detail column.
    bool isWide = false;
    // The identifier its open events count under when it is not `id`.
    QString openEventID;
    QList<Alias> aliases;
    ScreenFactory screen;
};
