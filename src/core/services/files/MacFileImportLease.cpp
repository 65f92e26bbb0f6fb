#include "core/services/files/MacFileImportLease.h"

MacFileImportLease::MacFileImportLease(QStringList paths)
    : m_urls(std::move(paths))
{
    m_access.reserve(size_t(m_urls.size()));
    for (const QString &path : std::as_const(m_urls))
        m_access.push_back(std::make_unique<MacSecurityScopedAccess>(path));
}

QStringList MacFileImportLease::scoped() const
{
    QStringList list;
    for (const auto &access : m_access) {
        if (access->acquired())
            list << access->path();
    }
    return list;
}
