#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace TextEncodingConverterRegistration {

void add(ToolRegistry &registry);

} // namespace TextEncodingConverterRegistration
