#pragma once

#include <QString>

// The outcome of one PDF compression.
struct PDFCompressionResult
{
    // The new file in the export folder.
    QString outputPath;
    // Bytes of the input file.
    qint64 originalSize = 0;
    // Bytes of the output; equal to originalSize when the output is a copy of the input.
    qint64 outputSize = 0;

    bool operator==(const PDFCompressionResult &) const = default;
};
