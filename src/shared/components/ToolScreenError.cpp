/*
 * Keeps one error and its alert view in step: the channel constructor feeds `follow`, which picks
 * `show` or `clear`, and closing the alert clears both before the dismissal callback runs.
 */
#include "shared/components/ToolScreenError.h"

#include <QWidget>

#include <utility>

#include "core/services/processing/ErrorChannel.h"

ToolScreenError::ToolScreenError(QWidget *host, QString objectName, std::function<void()> dismissed)
    : m_host(host)
    , m_objectName(std::move(objectName))
    , m_dismissed(std::move(dismissed))
{ }

ToolScreenError::ToolScreenError(QWidget *host, QString objectName, ErrorChannel &channel)
    : ToolScreenError(host, std::move(objectName), [&channel] { channel.clear(); })
{
    // `host` is the context object, so the connection ends with it.
    QObject::connect(&channel, &ErrorChannel::changed, host, [this, &channel] { follow(channel.error(), true); });
    // Picks up an error the channel already holds, since `changed` is heard only from here on.
    follow(channel.error());
}

void ToolScreenError::show(const ProcessingError &error)
{
    m_error = error;
    m_view = ProcessingErrorView::replace(m_view, error, m_objectName, m_host, [this] {
        clear();
        if (m_dismissed)
            m_dismissed();
    });
}

void ToolScreenError::clear()
{
    m_error.reset();
    ProcessingErrorView::remove(m_view);
}

void ToolScreenError::follow(const std::optional<ProcessingError> &error, bool fresh)
{
    if (!error)
        clear();
    else if (fresh || !m_view || m_error != error)
        show(*error);
}
