#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFToImagesRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "pdf-to-images";

void add(ToolRegistry &registry);

} // namespace PDFToImagesRegistration
