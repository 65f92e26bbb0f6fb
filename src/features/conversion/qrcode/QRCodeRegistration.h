#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace QRCodeRegistration {

void add(ToolRegistry &registry);

} // namespace QRCodeRegistration
