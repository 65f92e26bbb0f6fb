#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFPasswordRegistration {

void add(ToolRegistry &registry);

} // namespace PDFPasswordRegistration
