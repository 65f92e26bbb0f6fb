#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace ImageWatermarkPrivacyRegistration {

void add(ToolRegistry &registry);

} // namespace ImageWatermarkPrivacyRegistration
