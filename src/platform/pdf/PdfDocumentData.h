#pragma once

// Internal to the PDF layer: the library objects behind PdfDocument.

#include <QString>

#include <memory>
#include <vector>

#include "platform/pdf/PdfDocument.h"

class QPDF;
class QPDFObjectHandle;

struct PdfDocument::Data
{
    QString path;
    std::shared_ptr<QPDF> pdf;
    // The page objects in page order, looked up once.
    std::vector<QPDFObjectHandle> pages;
};
