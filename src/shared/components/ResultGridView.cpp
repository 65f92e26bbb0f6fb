/*
 * Turns a list of result paths into tiles and hands them to the adaptive grid base, which arranges
 * them. The grid options are worked out from the paths first, then each path becomes one tile in
 * list order. The kind of the file decides the tile: a PDF becomes a tappable thumbnail that calls
 * back through the stored function, while images and other files share a cell with a picture or
 * symbol above a number.
 */
#include "shared/components/ResultGridView.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ProcessingResultKind.h"
#include "shared/components/ProcessingResultLayout.h"
#include "shared/components/TappableImagePreview.h"
#include "shared/components/TappablePDFThumbnailPreview.h"

namespace {

// Shared by the symbol tiles and the image tiles, so that their corners match in a mixed grid.
constexpr qreal tileRadius = 10;

// A kind's symbol centred on a light rounded square.
class SymbolTile final : public QWidget
{
public:
    SymbolTile(const QString &symbol, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(ResultGridView::tileSide, ResultGridView::tileSide);
    }

    const QString &symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The card is white: the tile takes the canvas colour to stand out from it.
        painter.setBrush(AppTheme::canvas());
        painter.drawRoundedRect(QRectF(rect()), tileRadius, tileRadius);
        const int glyph = 26;
        // The 26-point glyph in an 84-point tile starts (84 - 26) / 2 = 29 points from the left
        // and the top. The device pixel ratio is passed along so that the symbol is made for the
        // density of the screen it is drawn on.
        painter.drawPixmap(QPoint((width() - glyph) / 2, (height() - glyph) / 2),
            SystemSymbols::tinted(m_symbol, glyph, AppTheme::ink(), devicePixelRatioF()));
    }

private:
    QString m_symbol;
};

} // namespace

namespace {

// A free function of the paths, because it runs while the base class is being constructed, before
// m_paths is initialised.
AdaptiveTileGrid::Options resultGridOptions(const QStringList &paths)
{
    AdaptiveTileGrid::Options options;
    options.minimumColumnWidth = ProcessingResultLayout::gridTileWidth(paths);
    options.columnSpacing = ResultGridView::columnSpacing;
    options.rowSpacing = ProcessingResultLayout::gridRowSpacing;
    options.columnEdges = AdaptiveTileGrid::ColumnEdges::rounded;
    options.tileHeight = AdaptiveTileGrid::TileHeight::natural;
    options.preferredColumns = 4;
    options.horizontalPolicy = QSizePolicy::Expanding;
    return options;
}

} // namespace

ResultGridView::ResultGridView(
    const QStringList &paths, std::function<void(const QString &path)> onOpenPDF, QWidget *parent)
    : AdaptiveTileGrid(resultGridOptions(paths), parent)
    , m_paths(paths)
    , m_onOpenPDF(std::move(onOpenPDF))
{
    setObjectName(QStringLiteral("result-grid"));
    for (int i = 0; i < m_paths.size(); ++i)
        addTile(makeTile(m_paths.at(i), i));
}

QWidget *ResultGridView::makeTile(const QString &path, int index)
{
    const ProcessingResultKind kind = ProcessingResultKinds::of(path);
    if (kind == ProcessingResultKind::pdf) {
        // Returned without the cell and number label used below; the thumbnail is given the index
        // itself. The callback is looked up at the tap, and an empty one makes the tap do nothing.
        auto *thumbnail = new TappablePDFThumbnailPreview(
            path, index,
            [this, path] {
                if (m_onOpenPDF)
                    m_onOpenPDF(path);
            },
            this);
        return thumbnail;
    }
    auto *cell = new QWidget(this);
    cell->setObjectName(QStringLiteral("result-grid-cell"));
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    if (kind == ProcessingResultKind::image) {
        auto *image = new TappableImagePreview(path, ResultImagePreview::ContentMode::fill, cell);
        image->setCornerRadius(tileRadius);
        image->setFixedSize(tileSide, tileSide);
        layout->addWidget(image, 0, Qt::AlignHCenter);
    } else {
        auto *tile = new SymbolTile(ProcessingResultKinds::tileSymbol(kind), cell);
        tile->setObjectName(QStringLiteral("result-grid-symbol"));
        tile->setAccessibleName(ProcessingResultKinds::tileSymbol(kind));
        layout->addWidget(tile, 0, Qt::AlignHCenter);
    }
    // The number is the position in the whole list, PDFs counted: for an image, a PDF and another
    // image, the two images read 1 and 3.
    auto *number = new QLabel(QString::number(index + 1), cell);
    number->setObjectName(QStringLiteral("result-grid-number"));
    number->setFont(ComponentFont::sized(11, QFont::Bold));
    number->setAlignment(Qt::AlignHCenter);
    layout->addWidget(number, 0, Qt::AlignHCenter);
    return cell;
}

#include "moc_ResultGridView.cpp"
