/*
 * Lays out one finished run as a single column: the result card, then the grid of output tiles,
 * then the failure lines. The constructor passes over the entries twice, first gathering the
 * outputs for card and grid, then turning the remaining entries into lines. Nothing is updated
 * afterwards, so new results need a new widget.
 */
#include "features/conversion/imageformat/ImageFormatConversionResults.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/components/AdaptiveTileGrid.h"
#include "features/conversion/imageformat/ConversionOutputTile.h"
#include "features/conversion/imageformat/MutedInk.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ProcessingResultCard.h"

QString ImageFormatConversionResults::failureText(const ImageFormatConversionEntry &entry)
{
    // An entry without an error message gives an empty text after the file name.
    return AppLocalization::format(QStringLiteral("image-format.failed-item.format"),
        {QFileInfo(entry.inputPath).fileName(), entry.errorMessage.value_or(QString())});
}

ImageFormatConversionResults::ImageFormatConversionResults(
    const QList<ImageFormatConversionEntry> &entries, std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("image-format.results"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    QStringList outputs;
    for (const ImageFormatConversionEntry &entry : entries) {
        if (entry.outputPath)
            outputs.append(*entry.outputPath);
    }
    // Without outputs there is no card, so m_card stays null and the retry action is dropped with
    // the constructor's argument.
    if (!outputs.isEmpty()) {
        m_card = new ProcessingResultCard(outputs, AppLocalization::string(QStringLiteral("image-format.complete")),
            std::nullopt, std::move(onRetry), {}, this);
        m_card->setObjectName(QStringLiteral("image-format.result-card"));
        column->addWidget(m_card);
    }

    m_grid = new AdaptiveTileGrid(tileMinimumWidth, 10, this);
    m_grid->setObjectName(QStringLiteral("image-format.output-grid"));
    for (const QString &output : std::as_const(outputs))
        m_grid->addTile(new ConversionOutputTile(output));
    // The grid exists even when empty, so tileGrid() is not null; hiding it keeps it from taking
    // up room.
    m_grid->setVisible(!outputs.isEmpty());
    column->addWidget(m_grid);

    // One pixmap serves the failure rows, drawn for the pixel ratio at construction.
    const QPixmap warning = SystemSymbols::tinted(
        QStringLiteral("exclamationmark.triangle"), 13, AppTheme::mutedInk(), devicePixelRatioF());
    for (const ImageFormatConversionEntry &entry : entries) {
        if (entry.outputPath)
            continue;
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        auto *icon = new QLabel(this);
        icon->setPixmap(warning);
        icon->setAlignment(Qt::AlignTop);
        auto *line = new QLabel(failureText(entry), this);
        line->setObjectName(QStringLiteral("image-format.failure-line"));
        // File names may contain markup characters; as plain text, "<b>.png" is shown literally.
        line->setTextFormat(Qt::PlainText);
        line->setWordWrap(true);
        line->setFont(ComponentFont::footnote());
        setMutedInk(line);
        row->addWidget(icon);
        row->addWidget(line, 1);
        column->addLayout(row);
        m_failureLines.append(line);
    }
}

#include "moc_ImageFormatConversionResults.cpp"
