#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace SmartEraseRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "smart-erase";

void add(ToolRegistry &registry);

} // namespace SmartEraseRegistration
