#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class AdaptiveTileGrid;
class QPushButton;

// The card of the loaded images: their count, a thumbnail grid, and with two or more images
// the link that merges them into one PDF in the images-to-PDF tool.
class ImageFormatSelectionSummary final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int thumbnailHeight = 76;

    ImageFormatSelectionSummary(
        const QStringList &paths, std::function<void()> onMergeIntoPDF, QWidget *parent = nullptr);

    QString countText() const;
    AdaptiveTileGrid *thumbnailGrid() const { return m_grid; }
    // Null with fewer than two images.
    QPushButton *mergeLink() const { return m_mergeLink; }

private:
    QWidget *makeThumbnail(const QString &path);

    QString m_countText;
    AdaptiveTileGrid *m_grid = nullptr;
    QPushButton *m_mergeLink = nullptr;
};
