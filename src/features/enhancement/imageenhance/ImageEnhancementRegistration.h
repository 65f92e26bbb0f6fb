#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageEnhancementRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "image-enhance";

void add(ToolRegistry &registry);

} // namespace ImageEnhancementRegistration
