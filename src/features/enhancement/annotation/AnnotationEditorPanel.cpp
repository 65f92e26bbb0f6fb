#include "features/enhancement/annotation/AnnotationEditorPanel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/annotation/AnnotationScrollView.h"
#include "features/enhancement/annotation/ImageAnnotationState.h"
#include "platform/format/PercentText.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/SegmentedChoice.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

QColor accent()
{
    return AppTheme::accent(ToolCategory::enhancement);
}

QPushButton *button(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *result = new QPushButton(title, parent);
    if (!symbol.isEmpty())
        result->setIcon(SystemSymbols::icon(symbol));
    result->setFont(ComponentFont::sized(11, QFont::DemiBold));
    return result;
}

// An icon-only button at least 36 points square, named for screen readers.
QPushButton *iconButton(const QString &symbol, const QString &accessibleName, QWidget *parent)
{
    QPushButton *result = button(QString(), symbol, parent);
    result->setMinimumSize(36, 36);
    result->setAccessibleName(accessibleName);
    result->setToolTip(accessibleName);
    return result;
}

// A chip: a capsule filled with the accent when chosen.
void markChip(QPushButton *chip, bool chosen, double fill)
{
    if (chip->property("chosen").isValid() && chip->property("chosen").toBool() == chosen)
        return;
    chip->setProperty("chosen", chosen);
    chip->setChecked(chosen);
    const QColor a = accent();
    chip->setStyleSheet(chosen
            ? QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 6px 12px; "
                             "background: %2; }")
                  .arg(a.name(), AppTheme::rgba(a, int(fill * 255)))
            : QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 14px; padding: 6px 12px; "
                             "background: white; }")
                  .arg(AppTheme::rgba(AppTheme::ink(), 31)));
}

void markBordered(QPushButton *button, bool chosen)
{
    if (button->property("chosen").isValid() && button->property("chosen").toBool() == chosen)
        return;
    button->setProperty("chosen", chosen);
    button->setChecked(chosen);
    ToolButtonStyle::applyBordered(button, chosen ? accent() : AppTheme::mutedInk());
}

QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString times(double value)
{
    return QString::asprintf("%.1fx", value);
}

} // namespace

AnnotationEditorPanel::AnnotationEditorPanel(ImageAnnotationState &state, bool fullScreen, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_fullScreen(fullScreen)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(fullScreen ? 8 : 16);
    layout->addWidget(buildCanvasSection());
    layout->addWidget(buildToolPanel());
    layout->addWidget(buildPalette());
    refresh();
}

QWidget *AnnotationEditorPanel::toolPanel() const
{
    return m_toolPanel;
}

QWidget *AnnotationEditorPanel::palette() const
{
    return m_palette;
}

QWidget *AnnotationEditorPanel::buildCanvasSection()
{
    m_canvasSection = new QWidget(this);
    m_canvasSection->setObjectName(QStringLiteral("annotation-canvas-section"));
    auto *column = new QVBoxLayout(m_canvasSection);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QHBoxLayout *buttons = row(8);
    QPushButton *fit = button(AppLocalization::string("annotation.fit"),
        QStringLiteral("arrow.up.left.and.arrow.down.right"), m_canvasSection);
    fit->setObjectName(QStringLiteral("annotation-fit"));
    connect(fit, &QPushButton::clicked, this, [this] { m_state.fitCanvas(); });
    buttons->addWidget(fit);
    if (!m_fullScreen) {
        QPushButton *full = button(AppLocalization::string("annotation.fullscreen"),
            QStringLiteral("arrow.up.left.and.arrow.down.right.square"), m_canvasSection);
        full->setObjectName(QStringLiteral("annotation-fullscreen"));
        connect(full, &QPushButton::clicked, this, [this] { m_state.setFullScreen(true); });
        buttons->addWidget(full);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    QHBoxLayout *modes = row(0);
    modes->addWidget(plainTextLabel(AppLocalization::string("annotation.mode.title"),
        ComponentFont::sized(11, QFont::DemiBold), AppTheme::ink(), m_canvasSection));
    modes->addSpacing(8);
    m_modes = new QButtonGroup(m_canvasSection);
    m_modes->setExclusive(true);
    for (const AnnotationCanvasMode mode : AnnotationCanvasModes::all()) {
        // "&" in a title is a plain character, not a mnemonic.
        auto *segment = new QPushButton(
            AnnotationCanvasModes::title(mode).replace(QLatin1Char('&'), QStringLiteral("&&")), m_canvasSection);
        segment->setCheckable(true);
        segment->setObjectName(QStringLiteral("annotation-mode-%1").arg(static_cast<int>(mode)));
        m_modes->addButton(segment, static_cast<int>(mode));
        modes->addWidget(segment);
    }
    modes->addStretch(1);
    onSegmentChosen(m_modes, this, [this](int id) {
        const auto mode = static_cast<AnnotationCanvasMode>(id);
        if (mode != m_state.canvasMode())
            m_state.setCanvasMode(mode);
    });
    column->addLayout(modes);

    m_canvas = new AnnotationScrollView(m_canvasSection);
    m_canvas->setStyleSheet(QStringLiteral("AnnotationScrollView { border: 1px solid %1; border-radius: 16px; }")
                                .arg(AppTheme::rgba(AppTheme::ink(), 31)));
    m_canvas->onSelect = [this](std::optional<int> index) { m_state.canvasSelected(index); };
    m_canvas->onAdd = [this](QPointF point) { m_state.canvasAdded(point); };
    m_canvas->onChange = [this](int index, const AnnotationLayer &layer) { m_state.canvasChanged(index, layer); };
    m_canvas->onEnd = [this] { m_state.canvasEnded(); };
    column->addWidget(m_canvas);

    m_hint = plainTextLabel(QString(), ComponentFont::sized(11), AppTheme::mutedInk(), m_canvasSection);
    m_hint->setObjectName(QStringLiteral("annotation-hint"));
    column->addWidget(m_hint);

    m_selectedControls = new QWidget(m_canvasSection);
    m_selectedControls->setObjectName(QStringLiteral("annotation-selected-controls"));
    auto *controls = new QHBoxLayout(m_selectedControls);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(12);
    QPushButton *rotate
        = button(AppLocalization::string("annotation.rotate"), QStringLiteral("rotate.right"), m_selectedControls);
    rotate->setObjectName(QStringLiteral("annotation-rotate"));
    connect(rotate, &QPushButton::clicked, this, [this] { m_state.rotateSelected(); });
    controls->addWidget(rotate);
    QPushButton *shrink = iconButton(
        QStringLiteral("minus.magnifyingglass"), AppLocalization::string("annotation.shrink"), m_selectedControls);
    shrink->setObjectName(QStringLiteral("annotation-shrink"));
    connect(shrink, &QPushButton::clicked, this, [this] { m_state.shrinkSelected(); });
    controls->addWidget(shrink);
    QPushButton *enlarge = iconButton(
        QStringLiteral("plus.magnifyingglass"), AppLocalization::string("annotation.enlarge"), m_selectedControls);
    enlarge->setObjectName(QStringLiteral("annotation-enlarge"));
    connect(enlarge, &QPushButton::clicked, this, [this] { m_state.enlargeSelected(); });
    controls->addWidget(enlarge);
    controls->addStretch(1);
    QPushButton *remove
        = iconButton(QStringLiteral("trash"), AppLocalization::string("annotation.delete"), m_selectedControls);
    remove->setObjectName(QStringLiteral("annotation-delete"));
    connect(remove, &QPushButton::clicked, this, [this] { m_state.deleteSelectedLayer(); });
    controls->addWidget(remove);
    column->addWidget(m_selectedControls);
    return m_canvasSection;
}

QWidget *AnnotationEditorPanel::buildToolPanel()
{
    m_toolPanel = new ToolSurfaceCard(accent(), this);
    m_toolPanel->setObjectName(
        m_fullScreen ? QStringLiteral("annotation-cover-controls") : QStringLiteral("annotation-controls"));
    QVBoxLayout *layout = m_toolPanel->contentLayout();
    layout->setSpacing(12);

    QHBoxLayout *header = row(8);
    header->addWidget(plainTextLabel(
        AppLocalization::string("annotation.panel.title"), ComponentFont::headline(), AppTheme::ink(), m_toolPanel));
    header->addStretch(1);
    m_count = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_toolPanel);
    m_count->setObjectName(QStringLiteral("annotation-layer-count"));
    m_count->setWordWrap(false);
    header->addWidget(m_count);
    layout->addLayout(header);

    auto *tools = new QWidget(m_toolPanel);
    tools->setObjectName(QStringLiteral("annotation-tools"));
    QHBoxLayout *chips = row(8);
    tools->setLayout(chips);
    for (const ImageAnnotationTool tool : ImageAnnotationTools::all()) {
        QPushButton *chip = button(ImageAnnotationTools::title(tool), ImageAnnotationTools::symbol(tool), tools);
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        chip->setObjectName(QStringLiteral("annotation-tool-") + ImageAnnotationTools::rawValue(tool));
        connect(chip, &QPushButton::clicked, this, [this, tool] { m_state.chooseTool(tool); });
        chips->addWidget(chip);
        m_toolChips.append(chip);
    }
    chips->addStretch(1);
    layout->addWidget(tools);

    m_textRow = new QWidget(m_toolPanel);
    QHBoxLayout *textRow = row(8);
    m_textRow->setLayout(textRow);
    m_textField = new QLineEdit(m_textRow);
    m_textField->setObjectName(QStringLiteral("annotation-text-field"));
    m_textField->setPlaceholderText(AppLocalization::string("annotation.text.placeholder"));
    m_textField->setAccessibleName(AppLocalization::string("annotation.text.placeholder"));
    connect(m_textField, &QLineEdit::textChanged, this, [this](const QString &value) { m_state.setText(value); });
    textRow->addWidget(m_textField, 1);
    m_textButton = button(QString(), QString(), m_textRow);
    m_textButton->setObjectName(QStringLiteral("annotation-text-button"));
    connect(m_textButton, &QPushButton::clicked, this, [this] { m_state.textButton(); });
    textRow->addWidget(m_textButton);
    layout->addWidget(m_textRow);

    m_magnifierRows = new QWidget(m_toolPanel);
    auto *magnifier = new QVBoxLayout(m_magnifierRows);
    magnifier->setContentsMargins(0, 0, 0, 0);
    magnifier->setSpacing(10);
    QHBoxLayout *zoom = row(8);
    zoom->addWidget(plainTextLabel(AppLocalization::string("annotation.zoom"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), m_magnifierRows));
    for (const double value : ImageAnnotationState::zoomValues) {
        QPushButton *chip = button(times(value), QString(), m_magnifierRows);
        chip->setCheckable(true);
        AccessibleClick::route(chip);
        chip->setObjectName(QStringLiteral("annotation-zoom-%1").arg(value));
        connect(chip, &QPushButton::clicked, this, [this, value] { m_state.chooseZoom(value); });
        zoom->addWidget(chip);
        m_zoomChips.append(chip);
    }
    zoom->addStretch(1);
    magnifier->addLayout(zoom);
    magnifier->addWidget(plainTextLabel(AppLocalization::string("annotation.size"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), m_magnifierRows));
    QHBoxLayout *sizes = row(8);
    for (const double value : ImageAnnotationState::sizeValues) {
        QPushButton *size
            = button(PercentText::withSign(QString::number(int(200 * value + 1e-9)), AppLocalization::selectedLocale()),
                QString(), m_magnifierRows);
        size->setCheckable(true);
        AccessibleClick::route(size);
        size->setObjectName(QStringLiteral("annotation-size-%1").arg(value));
        connect(size, &QPushButton::clicked, this, [this, value] { m_state.chooseSize(value); });
        sizes->addWidget(size, 1);
        m_sizeButtons.append(size);
    }
    magnifier->addLayout(sizes);
    layout->addWidget(m_magnifierRows);

    m_strokeRow = new QWidget(m_toolPanel);
    QHBoxLayout *stroke = row(8);
    m_strokeRow->setLayout(stroke);
    stroke->addWidget(plainTextLabel(AppLocalization::string("annotation.stroke"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), m_strokeRow));
    for (const double value : ImageAnnotationState::strokeValues) {
        QPushButton *width = button(times(value), QString(), m_strokeRow);
        width->setCheckable(true);
        AccessibleClick::route(width);
        width->setObjectName(QStringLiteral("annotation-stroke-%1").arg(value));
        connect(width, &QPushButton::clicked, this, [this, value] { m_state.chooseStroke(value); });
        stroke->addWidget(width);
        m_strokeButtons.append(width);
    }
    stroke->addStretch(1);
    layout->addWidget(m_strokeRow);

    QHBoxLayout *actions = row(12);
    QPushButton *centre
        = button(AppLocalization::string("annotation.add-centre"), QStringLiteral("plus.circle"), m_toolPanel);
    centre->setObjectName(QStringLiteral("annotation-add-centre"));
    connect(centre, &QPushButton::clicked, this, [this] { m_state.addToCentre(); });
    actions->addWidget(centre);
    m_undo = button(AppLocalization::string("annotation.undo"), QStringLiteral("arrow.uturn.backward"), m_toolPanel);
    m_undo->setObjectName(QStringLiteral("annotation-undo"));
    connect(m_undo, &QPushButton::clicked, this, [this] { m_state.undo(); });
    actions->addWidget(m_undo);
    m_redo = button(AppLocalization::string("annotation.redo"), QStringLiteral("arrow.uturn.forward"), m_toolPanel);
    m_redo->setObjectName(QStringLiteral("annotation-redo"));
    connect(m_redo, &QPushButton::clicked, this, [this] { m_state.redoLast(); });
    actions->addWidget(m_redo);
    actions->addStretch(1);
    m_clear = iconButton(QStringLiteral("trash"), AppLocalization::string("annotation.clear"), m_toolPanel);
    m_clear->setObjectName(QStringLiteral("annotation-clear"));
    connect(m_clear, &QPushButton::clicked, this, [this] { m_state.clearAll(); });
    actions->addWidget(m_clear);
    layout->addLayout(actions);
    return m_toolPanel;
}

QWidget *AnnotationEditorPanel::buildPalette()
{
    m_palette = new ToolSurfaceCard(accent(), this);
    m_palette->setObjectName(QStringLiteral("annotation-palette"));
    m_palette->setContentPadding(12);
    QHBoxLayout *colours = row(12);
    colours->addWidget(plainTextLabel(AppLocalization::string("annotation.palette"),
        ComponentFont::subheadline(QFont::DemiBold), AppTheme::ink(), m_palette));
    colours->addStretch(1);
    for (const AnnotationColorChoice choice : ImageAnnotationTools::colors()) {
        auto *swatch = new QPushButton(m_palette);
        swatch->setObjectName(QStringLiteral("annotation-color-") + ImageAnnotationTools::rawValue(choice));
        swatch->setAccessibleName(ImageAnnotationTools::rawValue(choice));
        swatch->setFixedSize(30, 30);
        swatch->setFlat(true);
        swatch->setProperty("swatch", ImageAnnotationTools::uiColor(choice));
        connect(swatch, &QPushButton::clicked, this, [this, choice] { m_state.chooseColor(choice); });
        colours->addWidget(swatch);
        m_swatches.append(swatch);
    }
    m_palette->contentLayout()->addLayout(colours);
    return m_palette;
}

void AnnotationEditorPanel::setAvailableSize(const QSizeF &available)
{
    m_available = available;
    refresh();
}

void AnnotationEditorPanel::refresh()
{
    const ImageAnnotationState &s = m_state;
    // The canvas.
    if (!s.preview().isNull()) {
        const double height = m_fullScreen
            ? ImageAnnotationState::coverCanvasHeight(m_available)
            : ImageAnnotationState::pageCanvasHeight(m_available, QSizeF(s.preview().size()));
        m_canvas->setFixedHeight(int(std::lround(height)));
        m_canvas->update({s.preview(), s.history().layers, s.selectedLayerIndex(), s.canvasMode(), s.canvasResetID()});
    }
    if (QAbstractButton *current = m_modes->button(static_cast<int>(s.canvasMode()));
        current && !current->isChecked()) {
        const QSignalBlocker block(m_modes);
        current->setChecked(true);
    }
    static const char *const hints[] = {"annotation.hint.add", "annotation.hint.edit", "annotation.hint.move"};
    m_hint->setText(AppLocalization::string(hints[static_cast<int>(s.canvasMode())]));
    m_selectedControls->setVisible(s.selectedLayerIndex().has_value());

    // The tool panel.
    m_count->setText(
        AppLocalization::plural(QStringLiteral("annotation.layer-count.format"), s.history().layers.size()));
    const QList<ImageAnnotationTool> tools = ImageAnnotationTools::all();
    for (int i = 0; i < tools.size(); ++i)
        markChip(m_toolChips.at(i), tools.at(i) == s.tool(), 0.15);
    m_textRow->setVisible(s.tool() == ImageAnnotationTool::text);
    if (m_textField->text() != s.text()) {
        const QSignalBlocker blocker(m_textField);
        m_textField->setText(s.text());
    }
    m_textButton->setText(
        AppLocalization::string(s.textButtonUpdates() ? "annotation.text.update" : "annotation.text.add"));
    m_magnifierRows->setVisible(s.tool() == ImageAnnotationTool::magnifier);
    for (int i = 0; i < m_zoomChips.size(); ++i)
        markChip(m_zoomChips.at(i), ImageAnnotationState::zoomValues.at(i) == s.magnifierZoom(), 0.18);
    for (int i = 0; i < m_sizeButtons.size(); ++i)
        markBordered(m_sizeButtons.at(i), ImageAnnotationState::sizeValues.at(i) == s.magnifierRadius());
    const bool strokes = s.tool() == ImageAnnotationTool::arrow || s.tool() == ImageAnnotationTool::rectangle
        || s.tool() == ImageAnnotationTool::highlight;
    m_strokeRow->setVisible(strokes);
    for (int i = 0; i < m_strokeButtons.size(); ++i)
        markBordered(m_strokeButtons.at(i), ImageAnnotationState::strokeValues.at(i) == s.strokeScale());
    m_undo->setEnabled(!s.history().undoStack.isEmpty());
    m_redo->setEnabled(!s.history().redoStack.isEmpty());
    m_clear->setEnabled(!s.history().layers.isEmpty());

    // The colour row.
    const QList<AnnotationColorChoice> colours = ImageAnnotationTools::colors();
    for (int i = 0; i < colours.size(); ++i) {
        QPushButton *swatch = m_swatches.at(i);
        const bool chosen = colours.at(i) == s.colorChoice();
        swatch->setChecked(chosen);
        swatch->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 14px; }")
                .arg(ImageAnnotationTools::uiColor(colours.at(i)).name())
                .arg(chosen ? 3 : 1)
                .arg(chosen ? AppTheme::teal().name() : AppTheme::rgba(QColor(128, 128, 128), 102)));
    }

    // Busy: the page's canvas section waits with the rest; the cover's canvas stays live.
    const bool blocked = s.isExporting() || s.isLoading();
    m_toolPanel->setEnabled(!blocked);
    m_palette->setEnabled(!blocked);
    if (!m_fullScreen)
        m_canvasSection->setEnabled(!blocked);
}

#include "moc_AnnotationEditorPanel.cpp"
