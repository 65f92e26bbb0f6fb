#pragma once

#include <QString>

#include <exception>
#include <string>

// A switch the service refused or the administrator step did not make.
class StartupItemsError final : public std::exception
{
public:
    static constexpr int refusedCode = 403;

    explicit StartupItemsError(QString message, int code = refusedCode)
        : m_message(std::move(message))
        , m_code(code)
        , m_utf8(m_message.toStdString())
    { }

    static QString domain() { return QStringLiteral("MacStartupItemsService"); }
    int code() const { return m_code; }
    const QString &localizedDescription() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    int m_code;
    std::string m_utf8;
};
