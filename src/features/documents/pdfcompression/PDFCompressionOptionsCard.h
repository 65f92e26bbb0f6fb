#pragma once

#include <QMap>
#include <QWidget>

#include "core/services/pdf/PDFCompressionLevel.h"
#include "features/documents/pdfcompression/PDFCompressionPreset.h"

class QAbstractButton;
class QLabel;

// The level choice: one chip per preset, a segmented picker of the levels and the chosen
// level's guidance. A chip is highlighted when its level is the chosen one.
class PDFCompressionOptionsCard final : public QWidget
{
    Q_OBJECT

public:
    explicit PDFCompressionOptionsCard(PDFCompressionLevel level, QWidget *parent = nullptr);

    PDFCompressionLevel level() const { return m_level; }
    // Shows `level` as chosen; emits nothing.
    void setLevel(PDFCompressionLevel level);

    // Object names "pdf-preset-<wechat|email|hd>" and "pdf-level-<light|standard|strong>".
    QAbstractButton *chip(PDFCompressionPreset preset) const { return m_chips.value(preset); }
    QAbstractButton *segment(PDFCompressionLevel level) const { return m_segments.value(level); }
    bool isHighlighted(PDFCompressionPreset preset) const;
    QString guidanceText() const;

Q_SIGNALS:
    // A chip was pressed (even for the level already chosen) or another segment was checked.
    void levelChosen(PDFCompressionLevel level);

private:
    void refresh();

    PDFCompressionLevel m_level;
    QMap<PDFCompressionPreset, QAbstractButton *> m_chips;
    QMap<PDFCompressionLevel, QAbstractButton *> m_segments;
    QLabel *m_guidance = nullptr;
};
