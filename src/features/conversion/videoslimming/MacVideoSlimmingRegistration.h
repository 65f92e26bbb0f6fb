#pragma once

#include <functional>

class MacVideoTaskModel;
class ToolRegistry;

// Registers the descriptor of this folder's tool; `model` is the batch its screen shows.
namespace MacVideoSlimmingRegistration {

void add(ToolRegistry &registry, std::function<MacVideoTaskModel &()> model);

} // namespace MacVideoSlimmingRegistration
