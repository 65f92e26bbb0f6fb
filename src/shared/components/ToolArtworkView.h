#pragma once

#include <QPixmap>
#include <QWidget>

#include "core/models/ToolArtwork.h"

// One cell of a tool artwork sheet, covering the whole view: the cell is drawn as a square of
// the view's larger side, centred, and what falls outside the view is cut off. A sheet missing
// from the resources draws nothing.
class ToolArtworkView final : public QWidget
{
    Q_OBJECT

public:
    explicit ToolArtworkView(const ToolArtwork &artwork, QWidget *parent = nullptr);

    // The resource file of a sheet name.
    static QString resourcePath(const QString &imageName);
    static bool hasSheet(const QString &imageName);

    const ToolArtwork &artwork() const { return m_artwork; }
    void setArtwork(const ToolArtwork &artwork);
    // Rounds the view's corners; 0 (the default) keeps them square.
    void setCornerRadius(qreal radius);

    // The cell as drawn at `size`, `devicePixelRatio` pixels per point; transparent where
    // the sheet has nothing.
    QPixmap renderCell(const QSize &size, qreal devicePixelRatio) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ToolArtwork m_artwork;
    qreal m_cornerRadius = 0;
    mutable QPixmap m_cache;
};
