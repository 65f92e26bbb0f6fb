#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PrivacyRedactionRegistration {

void add(ToolRegistry &registry);

} // namespace PrivacyRedactionRegistration
