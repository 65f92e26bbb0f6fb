#include "plugin/StagedUpdate.h"

#include "platform/files/FileOperations.h"

StagedUpdate::~StagedUpdate()
{
    if (!handedOver && !workFolder.isEmpty())
        FileOperations::removeTreeQuietly(workFolder);
}
