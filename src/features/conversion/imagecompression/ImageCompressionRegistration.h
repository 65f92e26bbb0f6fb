#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageCompressionRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "image-compress";

void add(ToolRegistry &registry);

} // namespace ImageCompressionRegistration
