#include "plugin/UpdateInstallError.h"

UpdateInstallError::UpdateInstallError(QString key, QString detail)
    : m_key(std::move(key))
    , m_detail(std::move(detail))
    , m_what((m_detail.isEmpty() ? m_key : m_key + QStringLiteral(" ") + m_detail).toUtf8())
{ }
