#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace DiskDuplicateFinderRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "disk-duplicate-finder";

void add(ToolRegistry &registry);

} // namespace DiskDuplicateFinderRegistration
