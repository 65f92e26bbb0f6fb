#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageToPDFRegistration {

void add(ToolRegistry &registry);

} // namespace ImageToPDFRegistration
