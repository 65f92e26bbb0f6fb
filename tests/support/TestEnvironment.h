#pragma once

#include <QString>

// Where the running test program keeps its private folders and settings file.
namespace TestEnvironment {

// The bound of a test's wait for an event (work on a pool, another process, a timer): long
// enough that no loaded machine reaches it. A wait that is met returns at once.
constexpr int eventWaitMs = 60'000;

// The running test's own folder, removed when the program ends.
QString rootPath();

// Sets the variables listed beside the program in <program>.env (paths of this build, one
// NAME=value a line), so a test program finds them however it is started.
void loadBuildVariables();

// CTest runs a program per processor side by side, so each one keeps to a thread or two of
// work: OpenCV, OpenMP and OpenBLAS through their variables (read before their first parallel
// region), Qt's global pool and the pools and encoders of ours. A test about threading sizes
// its own pool.
void limitThreads();

// Called by the test main before the tests and again as each test starts: a fresh folder with
// test paths for QStandardPaths, a fresh settings file and scratch folder, so a test never reads
// what an earlier test of its process left there.
void setUp();

} // namespace TestEnvironment
