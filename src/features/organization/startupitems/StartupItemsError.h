#pragma once

#include <QString>

#include "core/localization/AppLocalization.h"

#include <exception>
#include <string>

// A switch the service refused or the administrator step did not make: the text of `key`,
// and the system's own words, if any, as a detail below it.
class StartupItemsError final : public std::exception
{
public:
    static constexpr int refusedCode = 403;

    explicit StartupItemsError(QString key, const QString &systemDetail = {}, int code = refusedCode)
        : m_key(std::move(key))
        , m_systemDetail(systemDetail.trimmed())
        , m_code(code)
        , m_utf8(localizedDescription().toStdString())
    { }

    static QString domain() { return QStringLiteral("MacStartupItemsService"); }
    int code() const { return m_code; }
    const QString &key() const { return m_key; }
    const QString &systemDetail() const { return m_systemDetail; }
    // The text in the current language, the system's words on a line below it.
    QString localizedDescription() const
    {
        const QString ours = AppLocalization::string(m_key);
        return m_systemDetail.isEmpty() ? ours : ours + QLatin1Char('\n') + m_systemDetail;
    }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_key;
    QString m_systemDetail;
    int m_code;
    std::string m_utf8;
};
