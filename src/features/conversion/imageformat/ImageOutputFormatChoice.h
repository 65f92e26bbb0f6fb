#pragma once

#include <QString>

#include "core/services/image/ImageOutputFormat.h"

// How the format conversion screen names the output formats.
namespace ImageOutputFormatChoice {

// "JPG", "PNG", "HEIC", "PDF": the segment and run-button label, the same in every language.
QString label(ImageOutputFormat format);
// The format's one-line description, in the application's language.
QString description(ImageOutputFormat format);

} // namespace ImageOutputFormatChoice
