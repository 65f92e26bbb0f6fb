/*
 * The leading colon makes this a Qt resource path.
 */
#include "platform/ml/InpaintingModelResources.h"

QString InpaintingModelResources::bundledModelPath()
{
    return QStringLiteral(":/models/LaMa.mlmodelc");
}
