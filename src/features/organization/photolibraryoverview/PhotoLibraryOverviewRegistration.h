#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PhotoLibraryOverviewRegistration {

void add(ToolRegistry &registry);

} // namespace PhotoLibraryOverviewRegistration
