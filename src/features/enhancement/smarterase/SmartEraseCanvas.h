#pragma once

#include <QImage>
#include <QWidget>

#include "features/enhancement/smarterase/SmartEraseMask.h"
#include "features/enhancement/smarterase/SmartEraseTool.h"

class QAbstractButton;
class QLabel;
class QSlider;
class QToolButton;
class SmartEraseScrollView;

// The editing surface of smart erase: the zoom viewport, the tool row, the tool's hint, the
// brush size with its preview ring, and undo, redo, reset and clear. The mask and the brush
// width belong to the host: the canvas shows what the host sets and reports each change.
class SmartEraseCanvas final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double minimumBrushWidth = 0.01;
    static constexpr double maximumBrushWidth = 0.18;
    static constexpr double brushWidthStep = 0.005;

    SmartEraseCanvas(const QImage &image, const SmartEraseMask &mask, double brushWidth, QWidget *parent = nullptr);

    void setMask(const SmartEraseMask &mask);
    const SmartEraseMask &mask() const { return m_mask; }
    void setBrushWidth(double width);
    double brushWidth() const { return m_brushWidth; }
    SmartEraseTool tool() const { return m_tool; }
    void setTool(SmartEraseTool tool);
    int resetID() const { return m_resetID; }
    // The preview ring's diameter in points.
    double ringDiameter() const;

    SmartEraseScrollView *viewport() const { return m_viewport; }
    QToolButton *toolButton(SmartEraseTool tool) const;
    QLabel *hintLabel() const { return m_hint; }
    QSlider *brushSlider() const { return m_slider; }
    QToolButton *undoButton() const { return m_undo; }
    QToolButton *redoButton() const { return m_redo; }
    QToolButton *resetButton() const { return m_reset; }
    QToolButton *clearButton() const { return m_clear; }

signals:
    void maskChanged(const SmartEraseMask &mask);
    void brushWidthChanged(double width);

protected:
    void changeEvent(QEvent *event) override;

private:
    QToolButton *historyButton(const QString &title, const QString &icon);
    void changeMask(const SmartEraseMask &mask);
    void refresh();

    QImage m_image;
    SmartEraseMask m_mask;
    double m_brushWidth;
    SmartEraseTool m_tool = SmartEraseTool::brush;
    int m_resetID = 0;

    SmartEraseScrollView *m_viewport;
    QList<QToolButton *> m_toolButtons;
    QLabel *m_hint;
    QWidget *m_ring;
    QSlider *m_slider;
    QToolButton *m_undo;
    QToolButton *m_redo;
    QToolButton *m_reset;
    QToolButton *m_clear;
};
