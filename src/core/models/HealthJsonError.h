#pragma once

#include <QString>

#include <exception>
#include <string>

// Why the JSON of a health file could not be read: the kind of failure, and a description
// naming the key and its path where there is one.
class HealthJsonError final : public std::exception
{
public:
    enum class Kind { keyNotFound, valueNotFound, typeMismatch, dataCorrupted };

    HealthJsonError(Kind kind, QString description)
        : m_kind(kind)
        , m_description(std::move(description))
        , m_utf8(m_description.toStdString())
    { }

    Kind kind() const { return m_kind; }
    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    Kind m_kind;
    QString m_description;
    std::string m_utf8;
};
