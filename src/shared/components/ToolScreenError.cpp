#include "shared/components/ToolScreenError.h"

#include <utility>

ToolScreenError::ToolScreenError(QWidget *host, QString objectName)
    : m_host(host)
    , m_objectName(std::move(objectName))
{ }

void ToolScreenError::show(const ProcessingError &error)
{
    m_error = error;
    m_view = ProcessingErrorView::replace(m_view, error, m_objectName, m_host, [this] { clear(); });
}

void ToolScreenError::clear()
{
    m_error.reset();
    ProcessingErrorView::remove(m_view);
}
