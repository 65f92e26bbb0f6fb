/*
 * Holds a card's input and shows it through one replaceable content widget. Setters write the new
 * value into m_input first; a change of outputs or of where they are kept then goes through
 * rebuild(), while a title or a notice is handed to the existing content, which keeps its state.
 * Showing the card, enabling it and rebuilding it while visible lead to the same attempt to hand
 * over the focus.
 */
#include "shared/components/ProcessingResultCard.h"

#include <QShowEvent>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/components/KeyboardRunFocus.h"
#include "shared/components/ProcessingResultCardContent.h"

ProcessingResultCard::ProcessingResultCard(const QStringList &paths, const QString &title,
    const std::optional<QString> &inputPath, std::function<void()> onRetry, std::function<void()> onExportImages,
    QWidget *parent)
    : QWidget(parent)
    , m_input {paths, title, inputPath, std::move(onRetry), std::move(onExportImages), true, std::nullopt}
{
    setObjectName(QStringLiteral("processing-result-card-host"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout has to exist by now, because rebuild() adds the content through layout().
    rebuild();
}

void ProcessingResultCard::setPaths(const QStringList &paths)
{
    if (paths == m_input.paths)
        return;
    m_input.paths = paths;
    // Cleared before rebuild(), since the new content takes its notice from m_input.
    m_input.notice.reset();
    rebuild();
}

void ProcessingResultCard::setNotice(const std::optional<ProcessingError> &notice)
{
    if (notice == m_input.notice)
        return;
    m_input.notice = notice;
    m_content->setNotice(notice);
}

void ProcessingResultCard::setTitle(const QString &title)
{
    m_input.title = title;
    m_content->setTitle(title);
}

void ProcessingResultCard::setKeptInApp(bool keptInApp)
{
    if (keptInApp == m_input.keptInApp)
        return;
    m_input.keptInApp = keptInApp;
    // The storage hint is decided while the content is built, hence a rebuild; the notice stays in
    // m_input and survives it.
    rebuild();
}

void ProcessingResultCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, as for a restored window, and leave the
    // focus alone.
    if (!event->spontaneous())
        takeFocusAfterKeyboardRun();
}

void ProcessingResultCard::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A screen enables its content again as its wait ends, after the card shows.
    if (event->type() == QEvent::EnabledChange)
        takeFocusAfterKeyboardRun();
}

void ProcessingResultCard::takeFocusAfterKeyboardRun()
{
    KeyboardRunFocus::giveTo(this, AppLocalization::string(m_input.title));
}

void ProcessingResultCard::rebuild()
{
    if (m_content) {
        layout()->removeWidget(m_content);
        // Hidden at once, as the old content lives on until the event loop deletes it.
        m_content->hide();
        // Later: the host may replace the outputs from inside one of the content's actions.
        m_content->deleteLater();
    }
    m_content = new ProcessingResultCardContent(m_input, this);
    layout()->addWidget(m_content);
    if (isVisible()) {
        // The new content shows on the layout's next pass.
        QMetaObject::invokeMethod(this, &ProcessingResultCard::takeFocusAfterKeyboardRun, Qt::QueuedConnection);
    }
}

#include "moc_ProcessingResultCard.cpp"
