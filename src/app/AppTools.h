#pragma once

// Fills the tool registry with the descriptor of every tool folder, once; later calls change
// nothing. A new tool adds its folder's registration here.
namespace AppTools {

void install();

} // namespace AppTools
