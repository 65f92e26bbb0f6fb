#pragma once

class ToolRegistry;

// Fills the tool registry with the descriptor of every tool folder, once; later calls change
// nothing. A tool folder joins by naming its registration in its CMakeLists.txt
// (orvanta_add_tool_registration).
namespace AppTools {

void install();

// Adds each tool folder's descriptors to `registry`, in the order of the folders' paths.
void addEveryTool(ToolRegistry &registry);

} // namespace AppTools
