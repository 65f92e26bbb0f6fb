#pragma once

#include <QString>

// Where the running test program keeps its private folders and settings file.
namespace TestEnvironment {

// A folder of this test run, removed when the program ends.
QString rootPath();

// Sets the variables listed beside the program in <program>.env (paths of this build, one
// NAME=value a line), so a test program finds them however it is started.
void loadBuildVariables();

// Called once by the test main: test paths for QStandardPaths and a fresh settings file.
void setUp();

} // namespace TestEnvironment
