#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacDocumentScanCorrectionRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "scan-correct";

void add(ToolRegistry &registry);

} // namespace MacDocumentScanCorrectionRegistration
