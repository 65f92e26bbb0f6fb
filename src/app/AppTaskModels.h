#pragma once

// The batch models of the tools, which the application gives the task coordinator.
namespace AppTaskModels {

// Gives the coordinator each tool's batch model and the steps its batches run; later calls
// change nothing.
void install();

} // namespace AppTaskModels
