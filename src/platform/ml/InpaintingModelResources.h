#pragma once

#include <QString>

// Where the application keeps its inpainting model: the folder "LaMa.mlmodelc" among the
// application's resources.
namespace InpaintingModelResources {

QString bundledModelPath();

} // namespace InpaintingModelResources
