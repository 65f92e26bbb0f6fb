/*
 * Ends a failing libpng call by jumping back to a setjmp whose function must still be running.
 */
#include "platform/image/PngCodecSupport.h"

namespace PngCodecSupport {

void error(png_structp png, png_const_charp)
{
    std::longjmp(static_cast<Failure *>(png_get_error_ptr(png))->jump, 1);
}

void warning(png_structp, png_const_charp) { }

} // namespace PngCodecSupport
