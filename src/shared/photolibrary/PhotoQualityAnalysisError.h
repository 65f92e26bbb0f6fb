#pragma once

#include <exception>

// A photo that cannot be scored: its thumbnail has no bitmap or no grey raster could be drawn.
class PhotoQualityAnalysisError final : public std::exception
{
public:
    enum class Case { unreadableImage };

    explicit PhotoQualityAnalysisError(Case errorCase = Case::unreadableImage)
        : m_case(errorCase)
    { }

    Case errorCase() const { return m_case; }
    const char *what() const noexcept override { return "unreadable image"; }

private:
    Case m_case;
};
