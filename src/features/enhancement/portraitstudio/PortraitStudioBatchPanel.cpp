/*
 * Builds the batch card once and afterwards only updates it. The constructor creates the widgets,
 * with buttons that call straight into the controller, and ends with refresh, which reads the
 * controller and its task model again and sets visibility, texts and enabled states. refresh hands
 * changed output paths to showOutputs, which creates, updates or deletes the result card. Nothing
 * here listens for changes, so refresh has to be called after the controller's state moves on, and
 * the controller must outlive the panel.
 */
#include "features/enhancement/portraitstudio/PortraitStudioBatchPanel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/portraitstudio/PortraitStudioController.h"
#include "features/enhancement/portraitstudio/PortraitStudioText.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/InlineErrorCard.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/mactasks/MacPortraitTaskModel.h"

namespace {

using PortraitStudioText::text;

// The parent owns the button. Its colour is written into the style sheet once, so a later change
// of AppTheme::teal() does not reach it.
QToolButton *textButton(const QString &title, const QString &id, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setAccessibleName(title);
    button->setObjectName(id);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(AppTheme::teal().name()));
    return button;
}

} // namespace

PortraitStudioBatchPanel::PortraitStudioBatchPanel(PortraitStudioController &controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("portrait-studio-batch"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ToolSurfaceCard(AppTheme::teal(), this);
    card->setContentPadding(14);
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(12);

    column->addWidget(symbolLabel(QStringLiteral("square.stack.3d.up"), text("portrait.studio.batch.title"),
        ComponentFont::headline(), AppTheme::ink(), card));
    column->addWidget(plainTextLabel(
        text("portrait.studio.batch.explanation"), ComponentFont::sized(10), AppTheme::mutedInk(), card));

    m_progress = new QProgressBar(card);
    m_progress->setAccessibleName(AppLocalization::string(QStringLiteral("common.progress")));
    // Minimum and maximum both 0 make a busy indicator without a percentage, so no progress value
    // is ever set.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    column->addWidget(m_progress);

    // The title is empty here because refresh fills it in from the controller.
    m_start = new PrimaryToolActionButton(
        QString(), QStringLiteral("square.stack.3d.up"), AppTheme::teal(), [this] { m_controller.startBatch(); }, card);
    m_start->setObjectName(QStringLiteral("portrait-studio-batch-start"));
    // The title for unfinished photos is long: it wraps in the narrow column rather than being cut short.
    m_start->setWrapsTitle(true);
    column->addWidget(m_start);

    // Running: progress, status, cancel. Otherwise: start, retry, status.
    m_retry = textButton(text("portrait.studio.batch.retry"), QStringLiteral("portrait-studio-batch-retry"), card);
    connect(m_retry, &QToolButton::clicked, this, [this] { m_controller.retryBatch(); });
    column->addWidget(m_retry, 0, Qt::AlignLeft);
    m_status = plainTextLabel(QString(), ComponentFont::sized(10), AppTheme::ink(), card);
    m_status->setObjectName(QStringLiteral("portrait-studio-batch-status"));
    column->addWidget(m_status);
    m_cancel = textButton(text("portrait.studio.batch.cancel"), QStringLiteral("portrait-studio-batch-cancel"), card);
    connect(m_cancel, &QToolButton::clicked, this, [this] { m_controller.cancelBatch(); });
    column->addWidget(m_cancel, 0, Qt::AlignLeft);

    m_error = new InlineErrorCard(QStringLiteral("portrait-studio-batch-error"), card);
    column->addWidget(m_error);

    // A host of its own keeps the result card's place above the footnote, though the card comes
    // and goes later.
    auto *resultHost = new QWidget(card);
    m_resultSlot = new QVBoxLayout(resultHost);
    m_resultSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(resultHost);

    column->addWidget(
        plainTextLabel(text("portrait.studio.batch.footnote"), ComponentFont::sized(9), AppTheme::mutedInk(), card));
    // This has to come last: refresh uses the widgets made above without null checks.
    refresh();
}

void PortraitStudioBatchPanel::refresh()
{
    const MacPortraitTaskModel &task = m_controller.desktopTask();
    setVisible(m_controller.batchPanelShown());
    const bool running = task.isRunning();
    const QString summary = task.summaryText().value_or(QString());
    m_progress->setVisible(running);
    m_cancel->setVisible(running);
    m_start->setVisible(!running);
    m_start->setTitle(m_controller.batchStartTitle());
    m_start->setActionDisabled(!m_controller.batchStartEnabled());
    // Retry can be visible yet disabled: visibility follows the task, the enabled state follows
    // the controller.
    m_retry->setVisible(!running && task.canRetry());
    m_retry->setEnabled(m_controller.batchRetryEnabled());
    // A running batch without a summary yet shows the processing text; an idle one without a
    // summary leaves the text empty, and the label is hidden.
    const QString status = running && summary.isEmpty() ? text("portrait.studio.batch.processing") : summary;
    m_status->setText(status);
    m_status->setVisible(!status.isEmpty());
    m_error->setError(task.error());

    // Comparing with the paths last shown leaves the result card alone on refreshes that bring no
    // new output. Lists compare by order too, so a reordering counts as a change.
    const QStringList outputs = task.outputs();
    if (outputs != m_shownOutputs)
        showOutputs(outputs);
    // This follows showOutputs so that the notice reaches a card made in this same call, and the
    // null test covers one just deleted.
    if (m_results)
        m_results->setNotice(task.resultNotice());
}

void PortraitStudioBatchPanel::showOutputs(const QStringList &outputs)
{
    m_shownOutputs = outputs;
    if (outputs.isEmpty()) {
        // Deleting the widget also takes it out of its layout; clearing the pointer makes the next
        // outputs build a new card and keeps refresh off the dead one.
        delete m_results;
        m_results = nullptr;
    } else if (m_results) {
        m_results->setPaths(outputs);
    } else {
        m_results = new ProcessingResultCard(
            outputs, text("portrait.studio.batch.results"), std::nullopt, {}, {}, m_resultSlot->parentWidget());
        m_results->setObjectName(QStringLiteral("portrait-studio-batch-results"));
        m_resultSlot->addWidget(m_results);
    }
}

#include "moc_PortraitStudioBatchPanel.cpp"
