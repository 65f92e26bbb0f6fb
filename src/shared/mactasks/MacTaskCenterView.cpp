/*
 * Draws a card for each batch model and builds all the cards afresh whenever a model reports a
 * change. The widgets keep no state of their own: rebuild() reads the models, section() turns one
 * model into a card, and the card's buttons call straight back into that model, whose signals
 * bring the next rebuild. The history store travels the other way, from this view to the models,
 * in showEvent(). The coordinator is held by reference, so it has to outlive the view, and its
 * video batch must be set before the view is constructed.
 */
#include "shared/mactasks/MacTaskCenterView.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "core/services/system/MacFinderHelper.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "platform/settings/NotificationCenter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/ResultNotice.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ThinProgressBar.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/mactasks/MacTaskCoordinator.h"

namespace {

// Tint of the cancel button alone; the other buttons take their colours from AppTheme.
const QColor cancelRed(0xd7, 0x00, 0x15);

// File names and error texts pass through here, and a QLabel left to itself guesses the format: a
// file called "<b>a</b>.mp4" would show as a bold "a.mp4". Plain text shows the name as it is.
QLabel *plainLabel(const QString &text, QWidget *parent, bool muted = false)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    if (muted) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
        label->setPalette(palette);
    }
    return label;
}

// The section's symbol on a rounded tile of the tool's gradient, as the sidebar draws tools.
QLabel *symbolTile(const QString &toolID, const QString &symbol, QWidget *parent)
{
    constexpr int side = 30;
    const qreal ratio = parent->devicePixelRatioF();
    // The pixmap is sized in device pixels and then given its ratio, so the drawing below stays in
    // logical units: at ratio 2 the tile has 60 by 60 pixels but still measures 30 by 30.
    QPixmap tile(QSize(side, side) * ratio);
    tile.setDevicePixelRatio(ratio);
    // A new pixmap holds undefined pixels, which would show in the corners outside the rounded
    // rectangle.
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient = AppTheme::iconGradient(toolID, std::nullopt);
    // In this mode the gradient's points are fractions of the painted shape, so 0 to 1 spans the
    // whole tile whatever its size.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0, 0, side, side), 8, 8);
    // A symbol of 16 at offset 7 sits in the middle: 7 + 16 + 7 = 30.
    painter.drawPixmap(QPointF(7, 7), SystemSymbols::tinted(symbol, 16, Qt::white, ratio));
    // Painting ends before the label takes the pixmap, which is the painter's device until then.
    painter.end();
    auto *label = new QLabel(parent);
    label->setPixmap(tile);
    label->setFixedSize(side, side);
    return label;
}

// Whether a batch has anything to show: rows or a run.
bool hasContent(const BatchTaskModel &model)
{
    return !model.queue().isEmpty() || model.isRunning();
}

// The bar counts in thousandths: 0.25 becomes 250, and a fraction outside 0 to 1 is clamped first,
// so 1.2 becomes 1000.
QProgressBar *progressBar(double progress, QWidget *parent)
{
    QProgressBar *bar = thinProgressBar(parent);
    bar->setObjectName(QStringLiteral("mac-tasks.progress"));
    bar->setValue(int(std::clamp(progress, 0.0, 1.0) * 1000));
    return bar;
}

} // namespace

MacTaskCenterView::MacTaskCenterView(MacTaskCoordinator &coordinator, QWidget *parent, ProcessingHistoryStore *history)
    : QWidget(parent)
    , m_coordinator(coordinator)
    , m_history(history)
{
    setObjectName(QStringLiteral("mac-task-center"));
    const auto [page, layout] = ToolScreenCanvas::content(this, {28, 20, 28, 28}, 16);
    ToolScreenCanvas::fill(this, ToolScreenCanvas::scrollArea(page, this));
    auto *title = plainLabel(AppLocalization::string(QStringLiteral("mac-tasks.title")), page);
    title->setObjectName(QStringLiteral("mac-tasks.title"));
    QFont titleFont = ComponentFont::title3(QFont::Bold);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    QPalette ink = title->palette();
    ink.setColor(QPalette::WindowText, AppTheme::ink());
    title->setPalette(ink);
    layout->addWidget(title);
    // rebuild() empties and fills this layout, so it has to be set before the first call at the
    // end of the constructor.
    m_sections = ToolScreenCanvas::addSections(layout, 16);

    // The casts give the list one common pointer type. Both signals lead to the same full rebuild,
    // so a mere progress step that emits queueChanged also replaces every card.
    for (BatchTaskModel *model :
        {static_cast<BatchTaskModel *>(&coordinator.video()), static_cast<BatchTaskModel *>(&coordinator.correction()),
            static_cast<BatchTaskModel *>(&coordinator.portrait())}) {
        connect(model, &BatchTaskModel::queueChanged, this, &MacTaskCenterView::rebuild);
        connect(model, &BatchTaskModel::runningChanged, this, &MacTaskCenterView::rebuild);
    }
    // The portrait card also shows a summary and an error, so that model's state signal is
    // followed as well.
    connect(&coordinator.portrait(), &MacPortraitTaskModel::stateChanged, this, &MacTaskCenterView::rebuild);
    rebuild();
}

void MacTaskCenterView::showEvent(QShowEvent *event)
{
    // The pointer is null when no store was given and turns null when the store is destroyed, so
    // this check covers both.
    if (m_history) {
        for (BatchTaskModel *model : m_coordinator.models())
            model->setModelContext(m_history);
    }
    QWidget::showEvent(event);
}

void MacTaskCenterView::rebuild()
{
    QWidget *host = m_sections->parentWidget();
    // Later: the change may come from a button inside a section.
    while (QLayoutItem *item = m_sections->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            // Takes the old card off the page at once. It lives on until the event loop deletes it
            // and would otherwise still be visible beside its replacement.
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    struct Section
    {
        BatchTaskModel *model;
        QString headerKey;
        QString toolID;
        bool isPortrait;
    };
    const QList<Section> sections {
        {&m_coordinator.video(), QStringLiteral("mac-videoslim.nav"), QStringLiteral("video-slimming"), false},
        {&m_coordinator.correction(), QStringLiteral("tool.scan-correct.title"), QStringLiteral("scan-correct"), false},
        {&m_coordinator.portrait(), QStringLiteral("tool.portrait-retouch.title"), QStringLiteral("portrait-retouch"),
            true}};
    // The empty cards, each offering its tool, only while no batch has anything to show.
    const bool anyContent
        = std::any_of(sections.cbegin(), sections.cend(), [](const Section &one) { return hasContent(*one.model); });
    // With one video queued and the other two batches empty, only the video card appears; with
    // nothing queued or running anywhere, all three do.
    for (const Section &one : sections) {
        if (!anyContent || hasContent(*one.model))
            m_sections->addWidget(section(*one.model, one.headerKey, one.toolID, one.isPortrait, host));
    }
}

// Builds the card from the model's state at this moment; nothing in it updates later, it is only
// replaced. `isPortrait` must be true for a MacPortraitTaskModel and for no other model, because
// the casts below rely on it unchecked.
QWidget *MacTaskCenterView::section(
    BatchTaskModel &model, const QString &headerKey, const QString &toolID, bool isPortrait, QWidget *parent)
{
    const QColor accent = AppTheme::teal();
    auto *card = new ToolSurfaceCard(accent, parent);
    card->setObjectName(QStringLiteral("mac-tasks.section.") + toolID);
    QVBoxLayout *layout = card->contentLayout();
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    const std::optional<ToolDefinition> tool = ToolDefinition::lookup(toolID);
    header->addWidget(
        symbolTile(toolID, tool ? tool->systemImage : QStringLiteral("list.bullet.rectangle.portrait"), card));
    auto *title = plainLabel(AppLocalization::string(headerKey), card);
    title->setObjectName(QStringLiteral("mac-tasks.section-title"));
    title->setFont(ComponentFont::headline());
    header->addWidget(title, 1);
    layout->addLayout(header);

    // An empty batch gets a hint and the button to its tool, and leaves here without rows, notice
    // or actions.
    if (!hasContent(model)) {
        layout->addWidget(plainLabel(AppLocalization::string(QStringLiteral("mac-batch.queue.empty")), card, true));
        QPushButton *open = ToolButtonStyle::prominent(
            QStringLiteral("mac-tasks.open-tool"), AppLocalization::string(headerKey), accent, card);
        // The ID is copied into the lambda: the parameter refers to a string in rebuild()'s local
        // list, which is gone by the time of a click.
        connect(open, &QPushButton::clicked, this,
            [toolID] { NotificationCenter::defaultCenter().post(NotificationCenter::openTool, toolID); });
        layout->addWidget(open, 0, Qt::AlignLeft);
        return card;
    }

    for (const BatchItem &item : model.queue()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *name = plainLabel(QFileInfo(item.path).fileName(), card);
        // A label normally asks for the width of its whole text; this lets a long file name be cut
        // short instead of widening the card.
        name->setMinimumWidth(1);
        row->addWidget(name, 1);
        row->addWidget(plainLabel(item.status, card, true));
        if (item.output) {
            QPushButton *reveal = ToolButtonStyle::bordered(QStringLiteral("mac-tasks.reveal"),
                AppLocalization::string(QStringLiteral("mac-batch.reveal.finder")), accent, card,
                QStringLiteral("folder"));
            // The path is copied too, as the item may have left the queue before the click.
            connect(reveal, &QPushButton::clicked, this,
                [output = *item.output] { MacFinderHelper::revealInFinder(output); });
            row->addWidget(reveal);
        }
        layout->addLayout(row);
        layout->addWidget(progressBar(item.progress, card));
    }

    if (isPortrait) {
        const auto &portrait = static_cast<MacPortraitTaskModel &>(model);
        if (portrait.summaryText()) {
            QLabel *summary = plainLabel(*portrait.summaryText(), card, true);
            summary->setFont(ComponentFont::footnote());
            layout->addWidget(summary);
        }
        auto *error = new InlineErrorCard(QStringLiteral("mac-tasks.error"), card);
        error->setError(portrait.error());
        layout->addWidget(error);
    }
    auto *notice = new ResultNotice(card);
    notice->setNotice(model.resultNotice());
    layout->addWidget(notice);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    // A running batch offers cancel alone. Retry and clear come back with the rebuild that follows
    // runningChanged.
    if (model.isRunning()) {
        QPushButton *cancel = ToolButtonStyle::bordered(QStringLiteral("mac-tasks.cancel"),
            AppLocalization::string(QStringLiteral("mac-batch.action.cancel")), cancelRed, card);
        // The model is the receiver, and the call through the base class reaches its own override,
        // so the view needs no slots for the buttons.
        connect(cancel, &QPushButton::clicked, &model, &BatchTaskModel::cancelRun);
        actions->addWidget(cancel);
    } else {
        // True as soon as one file lacks an output: of three files with one finished, two are left
        // to retry. When all are finished, only clear is offered.
        const bool unfinished = std::any_of(
            model.queue().cbegin(), model.queue().cend(), [](const BatchItem &item) { return !item.output; });
        // A portrait run needs a recipe: the last run's, or the one its screen handed over.
        const bool retryable = isPortrait ? static_cast<MacPortraitTaskModel &>(model).canRunAgain() : unfinished;
        if (retryable) {
            QPushButton *retry = ToolButtonStyle::prominent(QStringLiteral("mac-tasks.retry"),
                AppLocalization::string(QStringLiteral("mac-tasks.retry")), accent, card,
                QStringLiteral("arrow.clockwise"));
            connect(retry, &QPushButton::clicked, &model, &BatchTaskModel::retryRun);
            actions->addWidget(retry);
        }
        QPushButton *clear = ToolButtonStyle::bordered(QStringLiteral("mac-tasks.clear"),
            AppLocalization::string(QStringLiteral("mac-tasks.clear")), AppTheme::mutedInk(), card,
            QStringLiteral("trash"));
        connect(clear, &QPushButton::clicked, &model, &BatchTaskModel::clear);
        actions->addWidget(clear);
    }
    actions->addStretch(1);
    layout->addLayout(actions);
    return card;
}

#include "moc_MacTaskCenterView.cpp"
