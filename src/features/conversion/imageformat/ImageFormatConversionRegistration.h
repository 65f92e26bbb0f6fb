#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageFormatConversionRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "image-format";

void add(ToolRegistry &registry);

} // namespace ImageFormatConversionRegistration
