#include "features/enhancement/gridslice/GridSliceView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/gridslice/GridSlicePreview.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QColor accent()
{
    return AppTheme::accent(ToolCategory::enhancement);
}

} // namespace

GridSliceView::GridSliceView(ProcessingHistoryStore &history, QWidget *parent)
    : GridSliceView(history, {}, parent)
{ }

GridSliceView::GridSliceView(ProcessingHistoryStore &history, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_state(new GridSliceState(history, std::move(hooks), this))
{
    setObjectName(QStringLiteral("grid-slice-screen"));
    setProperty("analyticsToolID", toolID);
    setWindowTitle(AppLocalization::string("grid-slice.title"));

    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    column->addWidget(
        new ToolScreenHero(AppLocalization::string("grid-slice.title"), AppLocalization::string("grid-slice.subtitle"),
            QStringLiteral("square.grid.3x3"), ToolCategory::enhancement, std::nullopt, content));
    m_picker = new PhotoPickerCard(AppLocalization::string("image-compress.select"),
        AppLocalization::string("grid-slice.picker.subtitle"), AppTheme::teal(), content);
    m_picker->setObjectName(QStringLiteral("grid-slice-picker"));
    connect(m_picker, &QAbstractButton::clicked, this, &GridSliceView::choosePhoto);
    column->addWidget(m_picker);

    m_editor = new QWidget(content);
    m_editor->setObjectName(QStringLiteral("grid-slice-editor"));
    auto *editor = new QVBoxLayout(m_editor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(20);
    auto *previewBlock = new QWidget(m_editor);
    previewBlock->setObjectName(QStringLiteral("grid-slice-preview"));
    auto *previewColumn = new QVBoxLayout(previewBlock);
    previewColumn->setContentsMargins(0, 0, 0, 0);
    previewColumn->setSpacing(8);
    auto *header = new QHBoxLayout;
    auto *symbol = new QLabel(previewBlock);
    symbol->setPixmap(SystemSymbols::icon(QStringLiteral("grid")).pixmap(14, 14));
    header->addWidget(symbol);
    QLabel *title = plainTextLabel(AppLocalization::string("grid-slice.preview.title"),
        ComponentFont::sized(11, QFont::DemiBold), accent(), previewBlock);
    title->setWordWrap(false);
    header->addWidget(title);
    header->addStretch(1);
    QLabel *hint = plainTextLabel(AppLocalization::string("grid-slice.preview.hint"), ComponentFont::sized(10),
        AppTheme::mutedInk(), previewBlock);
    hint->setWordWrap(false);
    header->addWidget(hint);
    previewColumn->addLayout(header);
    m_preview = new GridSlicePreview(previewBlock);
    previewColumn->addWidget(m_preview);
    editor->addWidget(previewBlock);
    editor->addWidget(buildSettings(m_editor));
    m_action = new PrimaryToolActionButton(
        AppLocalization::string("grid-slice.action"), QStringLiteral("square.grid.3x3"), AppTheme::teal(),
        [this] { m_state->process(); }, m_editor);
    m_action->setObjectName(QStringLiteral("grid-slice-action"));
    editor->addWidget(m_action);
    column->addWidget(m_editor);

    m_resultBlock = new QWidget(content);
    m_resultBlock->setObjectName(QStringLiteral("grid-slice-result"));
    auto *result = new QVBoxLayout(m_resultBlock);
    result->setContentsMargins(0, 0, 0, 0);
    result->setSpacing(8);
    auto *noteRow = new QHBoxLayout;
    auto *info = new QLabel(m_resultBlock);
    info->setPixmap(SystemSymbols::icon(QStringLiteral("info.circle")).pixmap(14, 14));
    noteRow->addWidget(info, 0, Qt::AlignTop);
    m_resultNote = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), m_resultBlock);
    m_resultNote->setObjectName(QStringLiteral("grid-slice-result-note"));
    noteRow->addWidget(m_resultNote, 1);
    result->addLayout(noteRow);
    column->addWidget(m_resultBlock);
    column->addStretch(1);

    m_waitHost = ToolScreenCanvas::fillWaiting(this, ToolScreenCanvas::scrollArea(content));
    connect(m_state, &GridSliceState::changed, this, &GridSliceView::refresh);
    refresh();
}

GridSliceView::~GridSliceView() = default;

QWidget *GridSliceView::buildSettings(QWidget *parent)
{
    auto *card = new ToolSurfaceCard(accent(), parent);
    card->setObjectName(QStringLiteral("grid-slice-settings"));
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(14);
    auto *grid = new QVBoxLayout;
    grid->setSpacing(8);
    grid->addWidget(plainTextLabel(
        AppLocalization::string("grid-slice.settings.title"), ComponentFont::headline(), AppTheme::ink(), card));
    auto *scroll = new QScrollArea(card);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *row = new QWidget(scroll);
    auto *chips = new QHBoxLayout(row);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    for (const GridSliceState::Grid &entry : GridSliceState::grids()) {
        auto *chip = new QPushButton(AppLocalization::string(entry.name), row);
        chip->setObjectName(QStringLiteral("grid-slice-grid-%1x%2").arg(entry.columns).arg(entry.rows));
        chip->setFont(ComponentFont::sized(11, QFont::DemiBold));
        ToolButtonStyle::applyBordered(chip, AppTheme::mutedInk());
        const QString name = entry.name;
        connect(chip, &QPushButton::clicked, this, [this, name] { m_state->setGridName(name); });
        chips->addWidget(chip);
        m_gridChips.append(chip);
    }
    chips->addStretch(1);
    scroll->setWidget(row);
    scroll->setFixedHeight(row->sizeHint().height());
    grid->addWidget(scroll);
    layout->addLayout(grid);
    m_crop = new QCheckBox(AppLocalization::string("grid-slice.crop"), card);
    m_crop->setObjectName(QStringLiteral("grid-slice-crop"));
    connect(m_crop, &QCheckBox::toggled, this, [this](bool on) { m_state->setCropToSquare(on); });
    layout->addWidget(m_crop);
    layout->addWidget(plainTextLabel(
        AppLocalization::string("grid-slice.crop.note"), ComponentFont::footnote(), AppTheme::mutedInk(), card));
    return card;
}

void GridSliceView::choosePhoto()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        m_state->load(paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.first()));
    });
}

void GridSliceView::refresh()
{
    const GridSliceState &state = *m_state;
    m_picker->setTitle(AppLocalization::string(state.inputURL() ? "image-compress.replace" : "image-compress.select"));
    const bool ready = !state.previewImage().isNull();
    m_editor->setVisible(ready);
    if (m_preview->image().cacheKey() != state.previewImage().cacheKey())
        m_preview->setImage(state.previewImage());
    const GridSliceState::Grid grid = state.currentGrid();
    m_preview->setGrid(grid.columns, grid.rows);
    for (int i = 0; i < m_gridChips.size(); ++i) {
        QPushButton *chip = m_gridChips.at(i);
        const bool selected = GridSliceState::grids().at(i).name == grid.name;
        if (chip->property("selected").isValid() && chip->property("selected").toBool() == selected)
            continue;
        chip->setProperty("selected", selected);
        ToolButtonStyle::applyBordered(chip, selected ? accent() : AppTheme::mutedInk());
    }
    if (m_crop->isChecked() != state.cropToSquare()) {
        const QSignalBlocker block(m_crop);
        m_crop->setChecked(state.cropToSquare());
    }
    m_action->setTitle(AppLocalization::string(state.isProcessing() ? "grid-slice.processing" : "grid-slice.action"));
    m_action->setActionDisabled(state.isProcessing());
    refreshResult();
    m_error.follow(state.error());
    m_waitHost->toolWaiting(state.isBusy());
}

void GridSliceView::refreshResult()
{
    const QStringList &outputs = m_state->outputs();
    const bool shown = !outputs.isEmpty();
    if (m_result && (!shown || m_result->paths() != outputs)) {
        m_result->hide();
        m_result->deleteLater();
        m_result = nullptr;
    }
    m_resultBlock->setVisible(shown);
    if (!shown)
        return;
    const qint64 count = outputs.size();
    m_resultNote->setText(AppLocalization::plural(QStringLiteral("grid-slice.result-note.format"), count));
    if (!m_result) {
        m_result = new ProcessingResultCard(
            outputs, AppLocalization::plural(QStringLiteral("grid-slice.result-count.format"), count), std::nullopt,
            [this] { m_state->process(); }, {}, m_resultBlock);
        m_result->setObjectName(QStringLiteral("grid-slice-result-card"));
        m_resultBlock->layout()->addWidget(m_result);
    }
}

#include "moc_GridSliceView.cpp"
