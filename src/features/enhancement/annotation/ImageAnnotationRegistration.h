#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageAnnotationRegistration {

void add(ToolRegistry &registry);

} // namespace ImageAnnotationRegistration
