#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFToImagesRegistration {

void add(ToolRegistry &registry);

} // namespace PDFToImagesRegistration
