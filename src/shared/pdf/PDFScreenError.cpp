/*
 * Routes a model's error to the alert: a fresh one is shown anew, anything else, none included, is
 * followed.
 */
#include "shared/pdf/PDFScreenError.h"

#include <utility>

PDFScreenError::PDFScreenError(QWidget *host, QString objectName, std::function<void()> dismissed)
    : m_error(host, std::move(objectName), std::move(dismissed))
{ }

void PDFScreenError::show(const std::optional<ProcessingError> &error, bool fresh)
{
    if (error && fresh)
        m_error.show(*error);
    else
        m_error.follow(error);
}
