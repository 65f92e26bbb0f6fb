#include "features/documents/pdfmergesplit/PDFScreenError.h"

#include "shared/components/ProcessingErrorView.h"

PDFScreenError::PDFScreenError(QWidget *host, QString objectName, std::function<void()> dismissed)
    : m_host(host)
    , m_objectName(std::move(objectName))
    , m_dismissed(std::move(dismissed))
{ }

void PDFScreenError::show(const std::optional<ProcessingError> &error, bool fresh)
{
    if (!error) {
        m_shown.reset();
        ProcessingErrorView::remove(m_view);
        return;
    }
    if (!fresh && m_shown == error && m_view)
        return;
    m_shown = error;
    m_view = ProcessingErrorView::replace(m_view, *error, m_objectName, m_host, m_dismissed);
}
