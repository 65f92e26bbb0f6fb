#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageToPDFRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "image-to-pdf";

void add(ToolRegistry &registry);

} // namespace ImageToPDFRegistration
