#pragma once

#include <QWidget>

#include "features/documents/pdfcompression/PDFCompressionSavings.h"

class QLabel;

// The before-and-after figures of a run that made a smaller copy: the saved percentage, a bar
// of the output's share of the original, and the original, output and saved sizes.
class PDFCompressionSavingsCard final : public QWidget
{
    Q_OBJECT

public:
    PDFCompressionSavingsCard(
        qint64 originalSize, qint64 outputSize, const PDFCompressionSavings &savings, QWidget *parent = nullptr);

    // Object names "pdf-compression-saved-percent", "pdf-compression-original-bytes",
    // "pdf-compression-output-bytes", "pdf-compression-saved-bytes", "pdf-compression-savings-bar".
    QString percentText() const;
    QString savedText() const;

private:
    QLabel *m_percent = nullptr;
    QLabel *m_saved = nullptr;
};
