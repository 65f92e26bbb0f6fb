/*
 * Builds the exception; `m_utf8` is filled from `m_detail`, because `detail` has been moved from.
 */
#include "platform/pdf/PdfError.h"

PdfError::PdfError(Kind kind, QString detail, QString source)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_source(std::move(source))
    , m_utf8(m_detail.toStdString())
{ }
