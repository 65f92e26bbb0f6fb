#pragma once

#include <QStringList>

#include <memory>
#include <vector>

#include "core/services/files/DesktopImageImportService.h"
#include "core/services/files/MacFileImportInbox.h"

// The format conversion screen's way to the images-to-PDF tool: the images are handed to that
// tool through the import inbox and the window is asked to show it.
namespace ImageToPDFHandoff {

// "image-to-pdf".
QString toolID();

// Hands `paths` over and posts the request to open the tool. The window replaces the calling
// screen with the tool, so `sessions` (which keep `paths` on disk) are held by the application
// until the next hand-over or until it quits.
void open(const QStringList &paths, const std::vector<std::shared_ptr<DesktopImageImportSession>> &sessions,
    MacFileImportInbox &inbox = MacFileImportInbox::shared());

// The sessions of the last hand-over, still held.
std::vector<std::shared_ptr<DesktopImageImportSession>> heldSessions();

} // namespace ImageToPDFHandoff
