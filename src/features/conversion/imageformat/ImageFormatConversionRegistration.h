#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageFormatConversionRegistration {

void add(ToolRegistry &registry);

} // namespace ImageFormatConversionRegistration
