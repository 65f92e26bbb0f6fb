#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFCompressionRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "pdf-compress";

void add(ToolRegistry &registry);

} // namespace PDFCompressionRegistration
