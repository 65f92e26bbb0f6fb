#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace BackgroundReplacementRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "background-replacement";
// Another identifier that opens the same screen and counts under the tool.
inline constexpr char backgroundRemovalID[] = "image-background-removal";

void add(ToolRegistry &registry);

} // namespace BackgroundReplacementRegistration
