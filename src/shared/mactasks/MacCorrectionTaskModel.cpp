#include "shared/mactasks/MacCorrectionTaskModel.h"

MacCorrectionTaskModel::MacCorrectionTaskModel(QObject *parent)
    : MacBatchTaskModel(parent)
{
}

void MacCorrectionTaskModel::startRun()
{
    // No engine and no history attached yet: nothing to run.
}
