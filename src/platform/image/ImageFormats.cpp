#include "platform/image/ImageFormats.h"

#include <QtPlugin>

// Registers the static plug-in while the program starts, before any image is read.
Q_IMPORT_PLUGIN(HeifImagePlugin)

namespace ImageFormats {

void ensureRegistered()
{
    // Nothing to do at run time: referencing this function is what keeps the
    // registration above in the program.
}

} // namespace ImageFormats
