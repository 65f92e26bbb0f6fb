#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace TextEncodingConverterRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "text-encoding";

void add(ToolRegistry &registry);

} // namespace TextEncodingConverterRegistration
