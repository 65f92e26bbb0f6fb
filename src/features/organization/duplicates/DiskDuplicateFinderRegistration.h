#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace DiskDuplicateFinderRegistration {

void add(ToolRegistry &registry);

} // namespace DiskDuplicateFinderRegistration
