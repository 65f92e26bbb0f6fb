/*
 * Lets the user paint and edit an erase mask over a photo. Strokes from the viewport and clicks on
 * undo, redo and clear take one path: change a copy of the mask, hand it to changeMask, which
 * stores it, refreshes the controls and then emits. Values set by the host go through setMask and
 * setBrushWidth, which refresh without emitting. refresh pushes the whole state down to the
 * viewport and the buttons, so a handler changes a member first and calls it afterwards.
 */
#include "features/enhancement/smarterase/SmartEraseCanvas.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/smarterase/SmartEraseScrollView.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"

namespace {

constexpr int viewportHeight = 360;
// The widest slider setting gives a ring 0.18 * 180 = 32.4 across, just under this side length.
constexpr int ringFrame = 34;

// A teal ring whose diameter previews the brush.
class BrushRing final : public QWidget
{
public:
    // The ring keeps a plain pointer to the canvas and reads the diameter at paint time, so a new
    // brush width shows only after update() is called on it.
    explicit BrushRing(const SmartEraseCanvas *canvas, QWidget *parent)
        : QWidget(parent)
        , m_canvas(canvas)
    {
        setFixedSize(ringFrame, ringFrame);
        setAccessibleName(QString());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::teal(), 2));
        const double radius = m_canvas->ringDiameter() / 2;
        painter.drawEllipse(QRectF(rect()).center(), radius, radius);
    }

private:
    const SmartEraseCanvas *m_canvas;
};

int sliderValue(double width)
{
    return int(std::lround(width / SmartEraseCanvas::brushWidthStep));
}

} // namespace

SmartEraseCanvas::SmartEraseCanvas(const QImage &image, const SmartEraseMask &mask, double brushWidth, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
    , m_mask(mask)
    , m_brushWidth(brushWidth)
    , m_viewport(new SmartEraseScrollView(this))
    , m_hint(new QLabel(this))
    , m_ring(new BrushRing(this, this))
    , m_slider(new QSlider(Qt::Horizontal, this))
{
    setObjectName(QStringLiteral("smart-erase-editor"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_viewport->setFixedHeight(viewportHeight);
    m_viewport->setStyleSheet(QStringLiteral("SmartEraseScrollView { border: 1px solid %1; border-radius: 16px; }")
                                  .arg(AppTheme::rgba(AppTheme::ink(), 31)));
    // The stroke is added to a copy, so m_mask changes in changeMask alone, together with the
    // refresh and the signal.
    m_viewport->onStroke = [this](const SmartEraseStroke &stroke) {
        SmartEraseMask changed = m_mask;
        changed.add(stroke);
        changeMask(changed);
    };
    column->addWidget(m_viewport);

    auto *tools = new QHBoxLayout;
    tools->setSpacing(8);
    for (const SmartEraseTool tool : SmartEraseTools::allCases()) {
        auto *button = new QToolButton(this);
        const QString title = SmartEraseTools::title(tool);
        button->setObjectName(title);
        button->setText(AppLocalization::string(title));
        button->setAccessibleName(button->text());
        button->setIcon(SystemSymbols::icon(SmartEraseTools::systemImage(tool)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        AccessibleClick::route(button);
        button->setAutoRaise(true);
        button->setMinimumHeight(44);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QFont font = button->font();
        font.setWeight(QFont::DemiBold);
        button->setFont(font);
        connect(button, &QToolButton::clicked, this, [this, tool] { setTool(tool); });
        // The buttons are kept in the order of allCases(); toolButton finds them by that index.
        m_toolButtons.append(button);
        tools->addWidget(button);
    }
    column->addLayout(tools);

    m_hint->setObjectName(QStringLiteral("smart-erase-hint"));
    m_hint->setWordWrap(true);
    m_hint->setTextFormat(Qt::PlainText);
    column->addWidget(m_hint);

    auto *brush = new QHBoxLayout;
    brush->setSpacing(12);
    brush->addWidget(m_ring);
    m_slider->setObjectName(QStringLiteral("智能消除笔刷"));
    m_slider->setAccessibleName(AppLocalization::string(QStringLiteral("笔刷大小")));
    m_slider->setRange(sliderValue(minimumBrushWidth), sliderValue(maximumBrushWidth));
    m_slider->setSingleStep(1);
    m_slider->setPageStep(2);
    // The range and the value are set before valueChanged is connected, so building the canvas
    // reports no brush change to the host.
    m_slider->setValue(sliderValue(std::clamp(brushWidth, minimumBrushWidth, maximumBrushWidth)));
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        const double width = value * brushWidthStep;
        // A value that matches the stored width within rounding error is no change and emits
        // nothing. Otherwise slider value 7 becomes 7 * 0.005 = 0.035, which is stored and shown
        // before the host hears of it.
        if (std::abs(width - m_brushWidth) < 1e-9)
            return;
        m_brushWidth = width;
        refresh();
        emit brushWidthChanged(width);
    });
    brush->addWidget(m_slider, 1);
    column->addLayout(brush);

    auto *history = new QHBoxLayout;
    m_undo = historyButton(QStringLiteral("撤销"), QStringLiteral("arrow.uturn.backward"));
    m_redo = historyButton(QStringLiteral("重做"), QStringLiteral("arrow.uturn.forward"));
    m_reset = historyButton(QStringLiteral("common.reset"), QStringLiteral("arrow.up.left.and.arrow.down.right"));
    m_clear = historyButton(QStringLiteral("清空蒙版"), QStringLiteral("trash"));
    connect(m_undo, &QToolButton::clicked, this, [this] {
        SmartEraseMask changed = m_mask;
        changed.undo();
        changeMask(changed);
    });
    connect(m_redo, &QToolButton::clicked, this, [this] {
        SmartEraseMask changed = m_mask;
        changed.redo();
        changeMask(changed);
    });
    connect(m_reset, &QToolButton::clicked, this, [this] {
        // The viewport compares this number with the last one it saw, so each click must produce a
        // new one to trigger another reset. The mask stays as it is; the zoom and scroll position
        // go back to the start.
        ++m_resetID;
        refresh();
    });
    // An empty mask replaces both stroke lists, so clearing can't be taken back with undo, and
    // redo is emptied too.
    connect(m_clear, &QToolButton::clicked, this, [this] { changeMask(SmartEraseMask()); });
    history->addWidget(m_undo);
    history->addWidget(m_redo);
    history->addStretch(1);
    history->addWidget(m_reset);
    history->addWidget(m_clear);
    column->addLayout(history);

    // refresh uses the tool buttons, the hint, the slider and the history buttons, so it must not
    // run before all of them have been created.
    refresh();
}

// The title serves as object name, accessible name and localization key. Only the clear button
// shows a shorter caption than its accessible name.
QToolButton *SmartEraseCanvas::historyButton(const QString &title, const QString &icon)
{
    auto *button = new QToolButton(this);
    button->setObjectName(title);
    const QString caption = title == QStringLiteral("清空蒙版") ? QStringLiteral("清空") : title;
    button->setText(AppLocalization::string(caption));
    button->setAccessibleName(AppLocalization::string(title));
    button->setIcon(SystemSymbols::icon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setMinimumSize(44, 44);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    button->setFont(font);
    return button;
}

void SmartEraseCanvas::setMask(const SmartEraseMask &mask)
{
    // The comparison covers the strokes and the undone strokes. A host that answers maskChanged by
    // setting the same mask again ends here, and no signal is sent back in any case.
    if (mask == m_mask)
        return;
    m_mask = mask;
    refresh();
}

void SmartEraseCanvas::setBrushWidth(double width)
{
    if (std::abs(width - m_brushWidth) < 1e-9)
        return;
    m_brushWidth = width;
    // The slider holds whole steps only, so a width of 0.033 moves it to 7, which stands for
    // 0.035. Without the blocker the slider's handler would overwrite the host's exact width with
    // 0.035 and report it as a user change.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(sliderValue(std::clamp(width, minimumBrushWidth, maximumBrushWidth)));
    refresh();
}

// Refreshes even if the tool stays the same: clicking the chosen, checkable button unchecks it,
// and refresh checks it again.
void SmartEraseCanvas::setTool(SmartEraseTool tool)
{
    m_tool = tool;
    refresh();
}

double SmartEraseCanvas::ringDiameter() const
{
    // A width of 0.05 gives 9 points. The smallest, 0.01, would give 1.8 and is raised to 4 so
    // that the ring stays visible.
    return std::max(m_brushWidth * 180, 4.0);
}

QToolButton *SmartEraseCanvas::toolButton(SmartEraseTool tool) const
{
    // A tool that isn't in allCases() has index -1, for which value() returns a null pointer.
    return m_toolButtons.value(int(SmartEraseTools::allCases().indexOf(tool)));
}

void SmartEraseCanvas::changeMask(const SmartEraseMask &mask)
{
    // The member is stored before the signal, so a slot that reads mask() or passes the value back
    // to setMask sees the new state.
    m_mask = mask;
    refresh();
    emit maskChanged(m_mask);
}

void SmartEraseCanvas::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // refresh looks up the hint again, which is how its text follows a language change.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::EnabledChange)
        refresh();
}

void SmartEraseCanvas::refresh()
{
    // The full state is passed each time; configure compares the image, tool, strokes and reset
    // number with what it holds and acts on differences.
    m_viewport->configure(m_image, m_mask, m_brushWidth, m_tool, m_resetID);
    const QColor teal = AppTheme::teal();
    for (const SmartEraseTool tool : SmartEraseTools::allCases()) {
        QToolButton *button = toolButton(tool);
        const bool chosen = tool == m_tool;
        button->setChecked(chosen);
        button->setStyleSheet(chosen ? QStringLiteral("QToolButton { background: %1; color: %2; border-radius: 10px; }")
                                           .arg(AppTheme::rgba(teal, 41), teal.name())
                                     : QStringLiteral("QToolButton { background: transparent; color: %1; }")
                                           .arg(AppTheme::mutedInk().name()));
    }
    m_hint->setText(AppLocalization::string(SmartEraseTools::hint(m_tool)));
    // The move tool paints nothing, so the brush size is locked while it is chosen.
    m_slider->setEnabled(m_tool != SmartEraseTool::move);
    m_undo->setEnabled(!m_mask.strokes.isEmpty());
    m_redo->setEnabled(!m_mask.undoneStrokes.isEmpty());
    m_clear->setEnabled(!m_mask.strokes.isEmpty());
    m_ring->update();
}

#include "moc_SmartEraseCanvas.cpp"
