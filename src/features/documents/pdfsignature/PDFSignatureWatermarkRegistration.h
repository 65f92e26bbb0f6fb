#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFSignatureWatermarkRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "pdf-signature-watermark";

void add(ToolRegistry &registry);

} // namespace PDFSignatureWatermarkRegistration
