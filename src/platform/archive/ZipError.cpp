/*
 * Builds the what() text once as UTF-8, so that what() itself cannot fail.
 */
#include "platform/archive/ZipError.h"

ZipError::ZipError(Kind kind, QString detail, QString entryName)
    : m_kind(kind)
    , m_detail(std::move(detail))
    , m_entryName(std::move(entryName))
{
    m_what = m_entryName.isEmpty() ? m_detail.toUtf8() : (m_detail + QStringLiteral(": ") + m_entryName).toUtf8();
}
