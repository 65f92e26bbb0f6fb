#include "platform/pdf/PdfError.h"

PdfError::PdfError(Kind kind, QString detail)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_utf8(m_detail.toStdString())
{
}
