#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "features/conversion/imageformat/ImageFormatConversionEntry.h"

class AdaptiveTileGrid;
class ProcessingResultCard;
class QLabel;

// What the last format conversion run produced: the shared result card and a grid of output
// tiles when any input was converted, then one line per input that failed.
class ImageFormatConversionResults final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileMinimumWidth = 104;

    // `onRetry` is the result card's retry action.
    ImageFormatConversionResults(
        const QList<ImageFormatConversionEntry> &entries, std::function<void()> onRetry, QWidget *parent = nullptr);

    // Null when no entry has an output.
    ProcessingResultCard *resultCard() const { return m_card; }
    AdaptiveTileGrid *tileGrid() const { return m_grid; }
    const QList<QLabel *> &failureLines() const { return m_failureLines; }

    // "<file name>: <message>" in the application's language.
    static QString failureText(const ImageFormatConversionEntry &entry);

private:
    ProcessingResultCard *m_card = nullptr;
    AdaptiveTileGrid *m_grid = nullptr;
    QList<QLabel *> m_failureLines;
};
