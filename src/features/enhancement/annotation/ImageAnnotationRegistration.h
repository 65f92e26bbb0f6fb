#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageAnnotationRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "image-annotation";

void add(ToolRegistry &registry);

} // namespace ImageAnnotationRegistration
