#pragma once

class ToolRegistry;

// Registers the descriptors of this folder's tools.
namespace PhotoReviewRegistration {

void add(ToolRegistry &registry);

} // namespace PhotoReviewRegistration
