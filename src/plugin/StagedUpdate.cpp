#include "plugin/StagedUpdate.h"

#include <QDir>

StagedUpdate::~StagedUpdate()
{
    if (!handedOver && !workFolder.isEmpty())
        QDir(workFolder).removeRecursively();
}
