#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "features/conversion/imagecompression/CompressionResultSummary.h"

class ImageComparisonArea;
class QHBoxLayout;
class QLabel;

// One compression result side by side with its source: the draggable before-and-after
// picture, and under it a card per file with a preview, its size on disk and its pixel size.
// It only reads the two files.
class ImageComparisonSlider final : public QWidget
{
    Q_OBJECT

public:
    // Longest side the two pictures are decoded at.
    static constexpr double maxPixelDimension = 1200;

    ImageComparisonSlider(const QString &originalURL, const QString &compressedURL, QWidget *parent = nullptr);

    // Shows another pair; the divider stays where it is and both pictures load again.
    void setPair(const QString &originalURL, const QString &compressedURL);

    const QString &originalURL() const { return m_originalURL; }
    const QString &compressedURL() const { return m_compressedURL; }
    double splitPosition() const;
    ImageComparisonArea *comparisonArea() const { return m_area; }
    // The figures of the detail row; nothing, and no row, when a pixel size cannot be read.
    const std::optional<CompressionResultSummary> &summary() const { return m_summary; }

    // "1200 × 800 px" and the like, whole pixels.
    static QString pixelSizeText(const QSizeF &pixelSize);

Q_SIGNALS:
    // Both pictures of the current pair are decoded and shown.
    void imagesLoaded();

private:
    void loadImages();
    void rebuildDetails();
    QWidget *imageDetail(
        const QString &title, const QString &url, qint64 byteCount, const QSizeF &pixelSize, const QString &objectName);

    QString m_originalURL;
    QString m_compressedURL;
    std::optional<CompressionResultSummary> m_summary;
    // Identifies the newest load, so an older one that finishes late is dropped.
    quint64 m_loadGeneration = 0;
    ImageComparisonArea *m_area;
    QWidget *m_details = nullptr;
    QHBoxLayout *m_detailLayout;
};
