#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFMergeSplitRegistration {

void add(ToolRegistry &registry);

} // namespace PDFMergeSplitRegistration
