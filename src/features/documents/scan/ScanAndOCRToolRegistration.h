#pragma once

class ToolRegistry;

// Registers the descriptors of this folder's tools.
namespace ScanAndOCRToolRegistration {

void add(ToolRegistry &registry);

} // namespace ScanAndOCRToolRegistration
