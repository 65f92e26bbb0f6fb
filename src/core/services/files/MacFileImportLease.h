#pragma once

#include <QStringList>

#include <memory>
#include <vector>

#include "core/services/files/MacSecurityScopedAccess.h"

// Keeps access to a list of handed-over files until its last holder lets go.
class MacFileImportLease final
{
public:
    explicit MacFileImportLease(QStringList paths);

    // In the order handed over, duplicates kept.
    const QStringList &urls() const { return m_urls; }
    // Those whose access could be started.
    QStringList scoped() const;

private:
    QStringList m_urls;
    std::vector<std::unique_ptr<MacSecurityScopedAccess>> m_access;
};
