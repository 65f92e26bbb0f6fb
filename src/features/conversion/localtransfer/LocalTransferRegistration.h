#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace LocalTransferRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "local-transfer";

void add(ToolRegistry &registry);

} // namespace LocalTransferRegistration
