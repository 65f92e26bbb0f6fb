#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace QRCodeRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "qr-code";
// Another identifier that opens the barcode screen and counts under the tool.
inline constexpr char barcodeGeneratorID[] = "barcode-generator";

void add(ToolRegistry &registry);

} // namespace QRCodeRegistration
