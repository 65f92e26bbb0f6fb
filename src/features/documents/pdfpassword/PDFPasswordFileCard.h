#pragma once

#include <QWidget>

#include <optional>

#include "shared/components/PDFResultSummary.h"

class PDFPreview;

// The chosen PDF on the password screen: its name, its page count when it can be read, and a
// preview of its pages.
class PDFPasswordFileCard final : public QWidget
{
    Q_OBJECT

public:
    PDFPasswordFileCard(const QString &path, const std::optional<PDFResultSummary> &summary, QWidget *parent = nullptr);

    // Preview height for a first page of `summary`'s shape on a 340-wide column: portrait pages
    // 460...520, landscape pages at least 240, and A4's shape without a summary.
    static double previewHeight(const std::optional<PDFResultSummary> &summary);

    const QString &path() const { return m_path; }
    PDFPreview *preview() const { return m_preview; }

private:
    QString m_path;
    PDFPreview *m_preview = nullptr;
};
