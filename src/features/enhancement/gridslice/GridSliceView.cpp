#include "features/enhancement/gridslice/GridSliceView.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/conversion/images/ImageRunHistory.h"
#include "features/enhancement/gridslice/GridSlicePreview.h"
#include "platform/files/ScratchSpace.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

QString text(const QString &key)
{
    return AppLocalization::string(key);
}

QString text(const char *key)
{
    return text(QString::fromLatin1(key));
}

QColor accent()
{
    return QColor::fromRgbF(0.2f, 0.57f, 0.88f);
}

} // namespace

const QList<GridSliceView::Grid> &GridSliceView::grids()
{
    static const QList<Grid> all {
        {2, 1, QStringLiteral("grid-slice.grid.2x1")},
        {3, 1, QStringLiteral("grid-slice.grid.3x1")},
        {2, 2, QStringLiteral("grid-slice.grid.2x2")},
        {3, 2, QStringLiteral("grid-slice.grid.3x2")},
        {3, 3, QStringLiteral("grid-slice.grid.3x3")},
        {4, 4, QStringLiteral("grid-slice.grid.4x4")},
    };
    return all;
}

GridSliceView::GridSliceView(ProcessingHistoryStore &history, QWidget *parent)
    : GridSliceView(history, {}, parent)
{ }

GridSliceView::GridSliceView(ProcessingHistoryStore &history, Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
    , m_hooks(std::move(hooks))
    , m_scratch(std::make_shared<ScratchSpace::LazyFolder>(QStringLiteral("grid-slice-")))
    , m_gridName(grids().at(4).name)
{
    if (!m_hooks.exporter)
        m_hooks.exporter = &FileExportService::live;
    setObjectName(QStringLiteral("grid-slice-screen"));
    setProperty("analyticsToolID", toolID);
    setWindowTitle(text("grid-slice.title"));

    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    column->addWidget(new ToolScreenHero(text("grid-slice.title"), text("grid-slice.subtitle"),
        QStringLiteral("square.grid.3x3"), ToolCategory::enhancement, std::nullopt, content));
    m_picker = new PhotoPickerCard(
        text("image-compress.select"), text("grid-slice.picker.subtitle"), AppTheme::teal(), content);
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
    QLabel *title = plainTextLabel(
        text("grid-slice.preview.title"), ComponentFont::sized(11, QFont::DemiBold), accent(), previewBlock);
    title->setWordWrap(false);
    header->addWidget(title);
    header->addStretch(1);
    QLabel *hint
        = plainTextLabel(text("grid-slice.preview.hint"), ComponentFont::sized(10), AppTheme::mutedInk(), previewBlock);
    hint->setWordWrap(false);
    header->addWidget(hint);
    previewColumn->addLayout(header);
    m_preview = new GridSlicePreview(previewBlock);
    previewColumn->addWidget(m_preview);
    editor->addWidget(previewBlock);
    editor->addWidget(buildSettings(m_editor));
    m_action = new PrimaryToolActionButton(
        text("grid-slice.action"), QStringLiteral("square.grid.3x3"), AppTheme::teal(), [this] { process(); },
        m_editor);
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
    grid->addWidget(
        plainTextLabel(text("grid-slice.settings.title"), ComponentFont::headline(), AppTheme::ink(), card));
    auto *scroll = new QScrollArea(card);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *row = new QWidget(scroll);
    auto *chips = new QHBoxLayout(row);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    for (const Grid &entry : grids()) {
        auto *chip = new QPushButton(text(entry.name), row);
        chip->setObjectName(QStringLiteral("grid-slice-grid-%1x%2").arg(entry.columns).arg(entry.rows));
        chip->setFont(ComponentFont::sized(11, QFont::DemiBold));
        ToolButtonStyle::applyBordered(chip, AppTheme::mutedInk());
        const QString name = entry.name;
        connect(chip, &QPushButton::clicked, this, [this, name] { setGridName(name); });
        chips->addWidget(chip);
        m_gridChips.append(chip);
    }
    chips->addStretch(1);
    scroll->setWidget(row);
    scroll->setFixedHeight(row->sizeHint().height());
    grid->addWidget(scroll);
    layout->addLayout(grid);
    m_crop = new QCheckBox(text("grid-slice.crop"), card);
    m_crop->setObjectName(QStringLiteral("grid-slice-crop"));
    connect(m_crop, &QCheckBox::toggled, this, [this](bool on) { setCropToSquare(on); });
    layout->addWidget(m_crop);
    layout->addWidget(
        plainTextLabel(text("grid-slice.crop.note"), ComponentFont::footnote(), AppTheme::mutedInk(), card));
    return card;
}

QString GridSliceView::stagingFolder() const
{
    return m_scratch->path();
}

GridSliceView::Grid GridSliceView::currentGrid() const
{
    for (const Grid &entry : grids()) {
        if (entry.name == m_gridName)
            return entry;
    }
    return grids().at(4);
}

void GridSliceView::setGridName(const QString &name)
{
    if (m_gridName == name)
        return;
    m_gridName = name;
    m_outputs.clear();
    refresh();
}

void GridSliceView::setCropToSquare(bool crop)
{
    if (m_cropToSquare == crop)
        return;
    m_cropToSquare = crop;
    m_outputs.clear();
    refresh();
}

void GridSliceView::clearError()
{
    m_error.reset();
    refresh();
}

void GridSliceView::choosePhoto()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        load(paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.first()));
    });
}

void GridSliceView::load(const std::optional<QString> &picked)
{
    if (!picked)
        return;
    ++m_pendingInputLoads;
    m_error.reset();
    refresh();
    const QString folder = m_scratch->ensure();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [picked = *picked, folder, scratch = m_scratch] {
            try {
                return PickedImageLoader::stage(picked, folder, QStringLiteral("grid-input"), previewDimension);
            } catch (const ProcessingError &) {
                throw;
            } catch (const std::exception &) {
                throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
            }
        },
        [this](const ProcessingOutcome<PickedImageLoader::Staged> &loaded) { finishLoad(loaded); });
}

void GridSliceView::finishLoad(const ProcessingOutcome<PickedImageLoader::Staged> &loaded)
{
    --m_pendingInputLoads;
    if (!loaded.hasValue() || loaded.value().copy.isEmpty()) {
        m_error = loaded.isError() ? loaded.error() : ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    } else {
        // The replaced copy goes at once; the folder takes the rest when the screen closes.
        if (m_inputURL)
            QFile::remove(*m_inputURL);
        m_inputURL = loaded.value().copy;
        m_previewImage = loaded.value().image;
        m_outputs.clear();
    }
    refresh();
    emit loadFinished();
}

void GridSliceView::process()
{
    if (!m_inputURL || m_isProcessing)
        return;
    m_isProcessing = true;
    refresh();
    const Grid grid = currentGrid();
    const QPointer<GridSliceView> self(this);
    ProcessingHistoryStore *history = &m_history;
    // The run belongs to the history, not to this screen: it records its tiles even when the
    // screen has closed, and keeps the staged input until it ends.
    BackgroundCall::Options options;
    options.quitPrompt = BackgroundCall::QuitPrompt::waits;
    BackgroundCall::start<ProcessingError>(
        history, CancellationToken(),
        [input = *m_inputURL, grid, crop = m_cropToSquare, hooks = m_hooks, scratch = m_scratch] {
            return GridSliceService(hooks.exporter(), hooks.fault).slice(input, grid.columns, grid.rows, crop);
        },
        [self, history](const ProcessingOutcome<QStringList> &outcome) {
            if (outcome.hasValue()) {
                if (auto failed
                    = ImageRunHistory::record(*history, outcome.value(), toolID, QDateTime::currentDateTimeUtc())) {
                    // Files the history does not know are not left behind.
                    for (const QString &path : outcome.value())
                        QFile::remove(path);
                    if (self)
                        self->finishRun(ProcessingOutcome<QStringList>::failed(*failed));
                    return;
                }
            }
            if (self)
                self->finishRun(outcome);
        },
        options);
}

void GridSliceView::finishRun(const ProcessingOutcome<QStringList> &outcome)
{
    m_isProcessing = false;
    if (!outcome.hasValue())
        m_error = outcome.isError() ? outcome.error() : ProcessingError::from(nullptr);
    else
        m_outputs = outcome.value();
    refresh();
    emit processFinished();
}

void GridSliceView::refresh()
{
    m_picker->setTitle(text(m_inputURL ? "image-compress.replace" : "image-compress.select"));
    const bool ready = !m_previewImage.isNull();
    m_editor->setVisible(ready);
    if (m_preview->image().cacheKey() != m_previewImage.cacheKey())
        m_preview->setImage(m_previewImage);
    const Grid grid = currentGrid();
    m_preview->setGrid(grid.columns, grid.rows);
    for (int i = 0; i < m_gridChips.size(); ++i) {
        QPushButton *chip = m_gridChips.at(i);
        const bool selected = grids().at(i).name == grid.name;
        if (chip->property("selected").isValid() && chip->property("selected").toBool() == selected)
            continue;
        chip->setProperty("selected", selected);
        ToolButtonStyle::applyBordered(chip, selected ? accent() : AppTheme::mutedInk());
    }
    if (m_crop->isChecked() != m_cropToSquare) {
        const QSignalBlocker block(m_crop);
        m_crop->setChecked(m_cropToSquare);
    }
    m_action->setTitle(text(m_isProcessing ? "grid-slice.processing" : "grid-slice.action"));
    m_action->setActionDisabled(m_isProcessing);
    refreshResult();
    if (m_error) {
        if (!m_errorView || !(m_errorView->error() == *m_error))
            m_errorView = ProcessingErrorView::replace(
                m_errorView, *m_error, QStringLiteral("grid-slice-error"), this, [this] { clearError(); });
    } else if (m_errorView) {
        ProcessingErrorView::remove(m_errorView);
    }
    m_waitHost->toolWaiting(isBusy());
}

void GridSliceView::refreshResult()
{
    const bool shown = !m_outputs.isEmpty();
    if (m_result && (!shown || m_result->paths() != m_outputs)) {
        m_result->hide();
        m_result->deleteLater();
        m_result = nullptr;
    }
    m_resultBlock->setVisible(shown);
    if (!shown)
        return;
    const qint64 count = m_outputs.size();
    m_resultNote->setText(AppLocalization::plural(QStringLiteral("grid-slice.result-note.format"), count));
    if (!m_result) {
        m_result = new ProcessingResultCard(
            m_outputs, AppLocalization::plural(QStringLiteral("grid-slice.result-count.format"), count), std::nullopt,
            [this] { process(); }, {}, m_resultBlock);
        m_result->setObjectName(QStringLiteral("grid-slice-result-card"));
        m_resultBlock->layout()->addWidget(m_result);
    }
}

#include "moc_GridSliceView.cpp"
