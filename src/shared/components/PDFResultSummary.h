#pragma once

#include <QString>

#include <optional>

// The facts shown about a PDF result: how many pages, its size on disk and the shape of its
// first page. Only the file's structure is read, never a page drawn.
struct PDFResultSummary
{
    // The ratio used when the first page has no usable box.
    static constexpr double defaultAspectRatio = 1.414;

    int pageCount = 0;
    // 0 when the file's size cannot be read.
    qint64 byteCount = 0;
    // Height divided by width of the first page's crop box (its media box when the crop box
    // is empty), without the page's rotation.
    double aspectRatio = defaultAspectRatio;

    // Nothing when the file is missing, no readable PDF, locked, or has no pages.
    static std::optional<PDFResultSummary> read(const QString &path);

    bool operator==(const PDFResultSummary &) const = default;
};
