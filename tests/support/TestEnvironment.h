#pragma once

#include <QString>

// Where the running test program keeps its private folders and settings file.
namespace TestEnvironment {

// The bound of a test's wait for an event (work on a pool, another process, a timer): long
// enough that no loaded machine reaches it. A wait that is met returns at once.
constexpr int eventWaitMs = 60'000;

// A folder of this test run, removed when the program ends.
QString rootPath();

// Sets the variables listed beside the program in <program>.env (paths of this build, one
// NAME=value a line), so a test program finds them however it is started.
void loadBuildVariables();

// CTest runs a program per processor side by side, so each one keeps to a thread or two of
// work: OpenCV, OpenMP and OpenBLAS through their variables (read before their first parallel
// region), Qt's global pool and the pools and encoders of ours. A test about threading sizes
// its own pool.
void limitThreads();

// Called once by the test main: test paths for QStandardPaths and a fresh settings file.
void setUp();

} // namespace TestEnvironment
