#pragma once

#include <exception>

// The scan's caller asked it to stop.
class PhotoScanCancelled final : public std::exception
{
public:
    const char *what() const noexcept override { return "photo scan cancelled"; }
};
