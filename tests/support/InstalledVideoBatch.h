#pragma once

#include "features/conversion/videoslimming/MacVideoTaskModel.h"
#include "shared/mactasks/MacTaskCoordinator.h"

// Gives the task coordinator a video batch, as the application does at start: one for the
// whole test program.
inline MacVideoTaskModel &installedVideoBatch()
{
    static MacVideoTaskModel model;
    MacTaskCoordinator::shared().setVideo(model);
    return model;
}
