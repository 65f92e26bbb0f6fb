#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFSignatureWatermarkRegistration {

void add(ToolRegistry &registry);

} // namespace PDFSignatureWatermarkRegistration
