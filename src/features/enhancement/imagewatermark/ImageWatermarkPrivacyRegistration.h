#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageWatermarkPrivacyRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "image-watermark-privacy";

void add(ToolRegistry &registry);

} // namespace ImageWatermarkPrivacyRegistration
