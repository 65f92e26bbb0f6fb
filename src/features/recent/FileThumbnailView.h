#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include "core/models/ProcessedItem.h"

class FileThumbnailCache;

// The 46-point picture at the start of a history row: for an image result its thumbnail with
// the tool's symbol as a badge, otherwise the tool's symbol on a tinted tile.
class FileThumbnailView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 46;

    FileThumbnailView(const ProcessedItem &item, const QString &toolIcon, const QColor &tintColor,
        FileThumbnailCache *cache, QWidget *parent = nullptr);

    // The thumbnail shown, or a null image while the symbol tile is shown.
    const QImage &thumbnail() const { return m_thumbnail; }
    const QString &toolIcon() const { return m_toolIcon; }

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadThumbnailIfNeeded();

    ProcessedItem m_item;
    QString m_toolIcon;
    QColor m_tint;
    QPointer<FileThumbnailCache> m_cache;
    QImage m_thumbnail;
};
