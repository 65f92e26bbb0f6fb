#pragma once

#include <QList>
#include <QWidget>

class AnnotationScrollView;
class ImageAnnotationState;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class ToolSurfaceCard;

// The editing half of the annotation screen, built once on the page and once in the full-screen
// cover over the same state: the canvas section (canvas buttons, mode picker, canvas, hint,
// selected-layer controls), the tool panel and the colour row.
class AnnotationEditorPanel final : public QWidget
{
    Q_OBJECT

public:
    AnnotationEditorPanel(ImageAnnotationState &state, bool fullScreen, QWidget *parent = nullptr);

    AnnotationScrollView *canvas() const { return m_canvas; }
    QWidget *canvasSection() const { return m_canvasSection; }
    QWidget *toolPanel() const;
    QWidget *palette() const;
    // The height the canvas is given for the page's (or cover's) visible `available` size.
    void setAvailableSize(const QSizeF &available);
    void refresh();

private:
    QWidget *buildCanvasSection();
    QWidget *buildToolPanel();
    QWidget *buildPalette();

    ImageAnnotationState &m_state;
    bool m_fullScreen;
    QSizeF m_available;
    QWidget *m_canvasSection = nullptr;
    AnnotationScrollView *m_canvas = nullptr;
    QButtonGroup *m_modes = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_selectedControls = nullptr;
    ToolSurfaceCard *m_toolPanel = nullptr;
    ToolSurfaceCard *m_palette = nullptr;
    QLabel *m_count = nullptr;
    QList<QPushButton *> m_toolChips;
    QWidget *m_textRow = nullptr;
    QLineEdit *m_textField = nullptr;
    QPushButton *m_textButton = nullptr;
    QWidget *m_magnifierRows = nullptr;
    QList<QPushButton *> m_zoomChips;
    QList<QPushButton *> m_sizeButtons;
    QWidget *m_strokeRow = nullptr;
    QList<QPushButton *> m_strokeButtons;
    QPushButton *m_undo = nullptr;
    QPushButton *m_redo = nullptr;
    QPushButton *m_clear = nullptr;
    QList<QPushButton *> m_swatches;
};
