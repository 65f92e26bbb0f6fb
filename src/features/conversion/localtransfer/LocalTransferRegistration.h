#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace LocalTransferRegistration {

void add(ToolRegistry &registry);

} // namespace LocalTransferRegistration
