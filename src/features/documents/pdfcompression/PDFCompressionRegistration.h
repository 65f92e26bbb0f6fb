#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFCompressionRegistration {

void add(ToolRegistry &registry);

} // namespace PDFCompressionRegistration
