#include "app/AppQuit.h"

#include <QObject>

#include <cstdio>
#include <cstdlib>

#include "app/TerminationSignals.h"
#include "platform/threading/BackgroundCall.h"
#include "shared/integration/MacNativeIntegration.h"
#include "shared/integration/TerminationController.h"

namespace AppQuit {

void endOnSignals(TerminationSignals &signalSource, QObject *context)
{
    QObject::connect(&signalSource, &TerminationSignals::received, context, [] {
        MacNativeIntegration::cancelAllTasks(
            [] {
                if (TerminationController *termination = TerminationController::find())
                    termination->terminateWithoutAsking();
            },
            signalWaitLimit);
    });
}

bool jobsEnded()
{
    if (BackgroundCall::sharedPool().waitForDone(jobsWaitMs))
        return true;
    std::fprintf(stderr, "Work still running %d ms after the quit; ending without it.\n", jobsWaitMs);
    return false;
}

void exitNow(int status)
{
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace AppQuit
