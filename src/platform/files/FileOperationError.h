#pragma once

#include <QString>

#include <cstring>
#include <exception>
#include <string>

// A failed file-system operation: what was attempted, on which path, and the system's reason.
class FileOperationError final : public std::exception
{
public:
    FileOperationError(QString path, int errorNumber, QString reason)
        : m_path(std::move(path))
        , m_errorNumber(errorNumber)
        , m_reason(std::move(reason))
        , m_utf8((m_reason + QStringLiteral(": ") + m_path).toStdString())
    { }

    const QString &path() const { return m_path; }
    int errorNumber() const { return m_errorNumber; }
    const QString &reason() const { return m_reason; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_path;
    int m_errorNumber = 0;
    QString m_reason;
    std::string m_utf8;
};

// Throws the error of errno value `error` on `path`, with the system's text as its reason.
[[noreturn]] inline void throwFileOperationError(const QString &path, int error)
{
    throw FileOperationError(path, error, QString::fromLocal8Bit(std::strerror(error)));
}
