#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace LargeFileDiscoveryRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "large-file-discovery";

void add(ToolRegistry &registry);

} // namespace LargeFileDiscoveryRegistration
