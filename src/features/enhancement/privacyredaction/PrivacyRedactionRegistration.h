#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PrivacyRedactionRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "privacy-redaction";

void add(ToolRegistry &registry);

} // namespace PrivacyRedactionRegistration
