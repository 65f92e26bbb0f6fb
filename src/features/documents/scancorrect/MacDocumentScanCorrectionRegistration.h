#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacDocumentScanCorrectionRegistration {

void add(ToolRegistry &registry);

} // namespace MacDocumentScanCorrectionRegistration
