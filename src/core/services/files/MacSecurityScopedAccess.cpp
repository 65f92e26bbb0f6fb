#include "core/services/files/MacSecurityScopedAccess.h"

MacSecurityScopedAccess::MacSecurityScopedAccess(QString path, Start start, Stop stop)
    : m_path(std::move(path))
    , m_stop(std::move(stop))
    , m_acquired(start ? start(m_path) : true)
{ }

MacSecurityScopedAccess::~MacSecurityScopedAccess()
{
    if (m_acquired && m_stop)
        m_stop(m_path);
}
