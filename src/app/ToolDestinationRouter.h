#pragma once

#include <QString>

#include <optional>

class ProcessingHistoryStore;
class QWidget;

// Builds the screen of a tool identifier, or a notice for one that cannot be opened.
namespace ToolDestinationRouter {

bool isSupported(const QString &toolID);

// The identifier usage events inside the screen count under.
std::optional<QString> analyticsToolID(const QString &toolID);
// The identifier a tool-open event is recorded for each time the screen shows.
std::optional<QString> openEventToolID(const QString &toolID);

// A new screen; its "analyticsToolID" property carries `analyticsToolID`. Tool screens record
// their results in `history`, which must outlive them; without one, a tool shows only its heading.
QWidget *destination(const QString &toolID, ProcessingHistoryStore *history = nullptr, QWidget *parent = nullptr);

} // namespace ToolDestinationRouter
