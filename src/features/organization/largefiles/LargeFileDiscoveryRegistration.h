#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace LargeFileDiscoveryRegistration {

void add(ToolRegistry &registry);

} // namespace LargeFileDiscoveryRegistration
