#pragma once

#include <QString>

#include <functional>

// Holds access to one file for its lifetime. On this system access is always
// granted; the hooks let callers observe or replace the start and the stop.
class MacSecurityScopedAccess final
{
public:
    using Start = std::function<bool(const QString &)>;
    using Stop = std::function<void(const QString &)>;

    explicit MacSecurityScopedAccess(QString path, Start start = {}, Stop stop = {});
    ~MacSecurityScopedAccess();
    MacSecurityScopedAccess(const MacSecurityScopedAccess &) = delete;
    MacSecurityScopedAccess &operator=(const MacSecurityScopedAccess &) = delete;

    const QString &path() const { return m_path; }
    bool acquired() const { return m_acquired; }

private:
    QString m_path;
    Stop m_stop;
    bool m_acquired = false;
};
