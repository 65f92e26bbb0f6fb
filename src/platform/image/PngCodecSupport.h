#pragma once

#include <csetjmp>

#include <png.h>

// What the PNG encoder and decoder share over libpng: failures leave through a jump.
namespace PngCodecSupport {

// Where libpng's error handler jumps to; handed to libpng as its error pointer.
struct Failure
{
    std::jmp_buf jump;
};

// Jumps to the Failure given as the error pointer.
[[noreturn]] void error(png_structp png, png_const_charp message);
// Warnings are dropped.
void warning(png_structp png, png_const_charp message);

} // namespace PngCodecSupport
