#pragma once

#include <QString>

#include <optional>

#include "features/documents/pdfsignature/PDFWatermarkColor.h"
#include "features/documents/pdfsignature/PDFWatermarkPosition.h"
#include "features/documents/pdfsignature/SignatureRelativePlacement.h"

// The options of one stamp run.
struct PDFStampOptions
{
    // Trimmed before drawing; empty after trimming: no watermark.
    QString watermark;
    double opacity = 0.2;
    // The font size as a fraction of the page's shorter side.
    double relativeFontSize = 0.09;
    PDFWatermarkPosition position = PDFWatermarkPosition::center;
    PDFWatermarkColor watermarkColor = PDFWatermarkColor::gray;
    // Watermark on every page, else on the first only.
    bool repeatsOnEveryPage = true;
    // Signature on every page, else on the last only.
    bool repeatsSignatureOnEveryPage = false;
    // Nothing: the default bottom-right placement.
    std::optional<SignatureRelativePlacement> signaturePlacement;

    bool operator==(const PDFStampOptions &) const = default;
};
