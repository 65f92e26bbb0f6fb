#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace MacAppUninstallerRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "mac-app-uninstaller";

void add(ToolRegistry &registry);

} // namespace MacAppUninstallerRegistration
