#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFMergeSplitRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "pdf-merge-split";

void add(ToolRegistry &registry);

} // namespace PDFMergeSplitRegistration
