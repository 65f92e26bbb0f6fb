#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "shared/components/AdaptiveTileGrid.h"

// The result card's grid of several results: as many columns as fit, each at least the tile
// width (84 points, 96 when any result is a PDF), rows 12 points apart. A PDF is a page
// thumbnail that opens the card's PDF sheet; an image a filled, rounded picture; other files
// their kind's symbol; each but the PDFs numbered below from 1. Pictures are decoded only
// once their tile is shown.
class ResultGridView final : public AdaptiveTileGrid
{
    Q_OBJECT

public:
    static constexpr int columnSpacing = 8;
    static constexpr int tileSide = 84;

    ResultGridView(
        const QStringList &paths, std::function<void(const QString &path)> onOpenPDF, QWidget *parent = nullptr);

    const QStringList &paths() const { return m_paths; }
    int tileWidth() const { return options().minimumColumnWidth; }
    // One cell per result, in order.
    const QList<QWidget *> &cells() const { return tiles(); }

private:
    QWidget *makeTile(const QString &path, int index);

    QStringList m_paths;
    std::function<void(const QString &)> m_onOpenPDF;
};
