/*
 * Presents a processing error as a window-modal alert, using a widget without size as its anchor
 * in the host. The first show event builds and opens the alert, and closing the alert runs the
 * dismiss action once. Deleting the view also removes its alert, but without running that action.
 * Hosts swap views with replace() and drop them with remove(); both delete later, so they can be
 * called from within a view's own dismiss action.
 */
#include "shared/components/ProcessingErrorView.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

ProcessingErrorView::ProcessingErrorView(
    const ProcessingError &error, std::function<void()> dismiss, Recorder recorder, QWidget *parent)
    : QWidget(parent)
    , m_error(error)
    , m_dismiss(std::move(dismiss))
    , m_recorder(std::move(recorder))
{
    setObjectName(QStringLiteral("processing-error-view"));
    // The view exists to receive its show event and to own the alert's state, so it takes no
    // clicks, focus or space.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);
}

ProcessingErrorView::~ProcessingErrorView()
{
    // The alert belongs to this view's window, not to the view: close it without telling a
    // host that is taking the view down itself.
    m_hasDismissed = true;
    if (m_alert)
        m_alert->deleteLater();
}

ProcessingErrorView::Recorder ProcessingErrorView::defaultRecorder()
{
    return [](UsageAnalyticsKind kind, const std::optional<QString> &toolID) {
        UsageAnalyticsService::shared().record(kind, toolID);
    };
}

ProcessingErrorView *ProcessingErrorView::replace(ProcessingErrorView *previous, const ProcessingError &error,
    const QString &objectName, QWidget *host, std::function<void()> dismissed)
{
    // The old view lives until control returns to the event loop, so this call may come from one
    // of its own callbacks.
    if (previous)
        previous->deleteLater();
    // The dismiss action may run after the host is gone; the guard then turns it into nothing.
    const QPointer<QWidget> guard(host);
    auto *view = new ProcessingErrorView(
        error,
        [guard, dismissed = std::move(dismissed)] {
            if (guard && dismissed)
                dismissed();
        },
        defaultRecorder(), host);
    view->setObjectName(objectName);
    // Qt does not show a child added to a visible parent by itself. Under a hidden host the view
    // is shown along with it, and the alert opens then. `host` must not be null.
    if (host->isVisible())
        view->show();
    return view;
}

void ProcessingErrorView::remove(QPointer<ProcessingErrorView> &view)
{
    if (view)
        view->deleteLater();
    // Cleared at once, since a QPointer turns null by itself only when the deferred deletion
    // happens.
    view = nullptr;
}

// Walks from the widget itself up through its parents and takes the nearest non-empty value. An
// empty one does not stop the search: "" on a panel inside a screen with "x" gives "x".
std::optional<QString> ProcessingErrorView::analyticsToolID(const QWidget *widget)
{
    for (const QWidget *current = widget; current; current = current->parentWidget()) {
        const QVariant value = current->property("analyticsToolID");
        if (value.isValid() && !value.toString().isEmpty())
            return value.toString();
    }
    return std::nullopt;
}

bool ProcessingErrorView::isPresented() const
{
    return m_alert && m_alert->isVisible();
}

void ProcessingErrorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A host that is hidden and shown again sends another show event, which must not open the
    // alert a second time.
    if (!m_hasPresented)
        present();
}

void ProcessingErrorView::present()
{
    // Set before the alert opens, so a show event that arrives meanwhile does not start another
    // one.
    m_hasPresented = true;
    auto *alert = new QDialog(window(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    alert->setObjectName(QStringLiteral("processing-error-alert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    const QString title = AppLocalization::string(QStringLiteral("无法完成处理"));
    alert->setWindowTitle(title);
    alert->setAccessibleName(title);

    auto *layout = new QVBoxLayout(alert);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(10);
    auto *heading = new QLabel(title, alert);
    heading->setObjectName(QStringLiteral("processing-error-title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    heading->setFont(ComponentFont::headline(QFont::Bold));
    auto *message = new QLabel(m_error.errorDescription(), alert);
    message->setObjectName(QStringLiteral("processing-error-message"));
    // Plain text, so that characters such as "<" in an error's words appear as they are instead of
    // being read as markup.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setMinimumWidth(300);
    layout->addWidget(heading);
    layout->addWidget(message);
    if (!m_error.detail().isEmpty()) {
        // The failing code's own words, for whoever looks closer: smaller and quieter, below ours.
        auto *detail = new QLabel(m_error.detail(), alert);
        detail->setObjectName(QStringLiteral("processing-error-detail"));
        detail->setTextFormat(Qt::PlainText);
        detail->setWordWrap(true);
        detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detail->setFont(ComponentFont::footnote());
        QPalette muted = detail->palette();
        muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
        detail->setPalette(muted);
        layout->addWidget(detail);
    }
    layout->addSpacing(8);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *acknowledge = new QPushButton(AppLocalization::string(QStringLiteral("知道了")), alert);
    acknowledge->setObjectName(QStringLiteral("processing-error-dismiss"));
    // Return closes the alert as a click does.
    acknowledge->setDefault(true);
    acknowledge->setAutoDefault(true);
    buttons->addWidget(acknowledge);
    layout->addLayout(buttons);
    connect(acknowledge, &QPushButton::clicked, alert, &QDialog::accept);
    // Every way of closing (the button, Escape, the window's close) ends here once.
    connect(alert, &QDialog::finished, this, [this] { alertClosed(); });
    m_alert = alert;
    // Unlike exec(), open() returns at once, so the closing is handled through the finished
    // signal.
    alert->open();
    acknowledge->setFocus();

    // Runs at most once per view, as present() does, and only when a parent or the view itself
    // names a tool.
    if (const auto toolID = analyticsToolID(this); toolID && m_recorder)
        m_recorder(UsageAnalyticsKind::toolError, toolID);
}

void ProcessingErrorView::alertClosed()
{
    if (m_hasDismissed)
        return;
    // Set before the action runs, so that a second close or the destructor finds the view already
    // dismissed.
    m_hasDismissed = true;
    // A copy: the host may delete this view from its dismiss action.
    const std::function<void()> dismiss = m_dismiss;
    // No member may be used after this call, as the view may be gone by then.
    if (dismiss)
        dismiss();
}

#include "moc_ProcessingErrorView.cpp"
