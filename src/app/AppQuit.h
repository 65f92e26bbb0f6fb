#pragma once

#include <chrono>

class QObject;
class TerminationSignals;

// How the application ends once asked to (a termination signal, a confirmed quit): the running
// work is cancelled, work that records outputs is waited for a few seconds at most, and a job
// that goes on regardless does not hold up the exit.
namespace AppQuit {

// After a termination signal, how long cancelled work and outputs being recorded are waited for.
inline constexpr std::chrono::milliseconds signalWaitLimit {3'000};
// After the event loop, how long our jobs still under way are waited for.
inline constexpr int jobsWaitMs = 2'000;

// SIGTERM and SIGINT cancel every task, wait for them up to signalWaitLimit, then terminate the
// application without asking.
void endOnSignals(TerminationSignals &signalSource, QObject *context);
// After the event loop: whether our jobs all ended within jobsWaitMs.
bool jobsEnded();
// Ends the process at once with `status`, leaving the jobs still under way where they are (what
// they write sits under temporary names until they place it).
[[noreturn]] void exitNow(int status);

} // namespace AppQuit
