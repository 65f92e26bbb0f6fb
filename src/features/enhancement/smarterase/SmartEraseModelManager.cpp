/*
 * Holds a model path and checks it on each request, so a folder that disappears later is noticed
 * at the next call.
 */
#include "features/enhancement/smarterase/SmartEraseModelManager.h"

#include <QFileInfo>

#include "features/enhancement/smarterase/SmartEraseError.h"
#include "platform/ml/InpaintingModelResources.h"

SmartEraseModelManager::SmartEraseModelManager()
    : m_modelPath(InpaintingModelResources::bundledModelPath())
{ }

SmartEraseModelManager::SmartEraseModelManager(QString modelPath)
    : m_modelPath(std::move(modelPath))
{ }

QString SmartEraseModelManager::prepareModel() const
{
    // A plain file at the path is refused as well; the folder's contents are not examined here.
    if (m_modelPath.isEmpty() || !QFileInfo(m_modelPath).isDir())
        throw SmartEraseError::modelUnavailable();
    return m_modelPath;
}
