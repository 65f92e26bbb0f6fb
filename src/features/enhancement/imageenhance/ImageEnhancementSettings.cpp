/*
 * Supplies one shared, read-only set of default adjustments, built on first use.
 */
#include "features/enhancement/imageenhance/ImageEnhancementSettings.h"

const ImageEnhancementSettings &ImageEnhancementSettings::neutral()
{
    static const ImageEnhancementSettings value;
    return value;
}
