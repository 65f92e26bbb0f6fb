#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PhotoLibraryOverviewRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "photo-library-overview";

void add(ToolRegistry &registry);

} // namespace PhotoLibraryOverviewRegistration
