#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFPasswordRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "pdf-password";

void add(ToolRegistry &registry);

} // namespace PDFPasswordRegistration
