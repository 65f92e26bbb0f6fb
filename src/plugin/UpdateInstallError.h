#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failed update step: the key of the text the user reads, and a system error
// text for keys that show one.
class UpdateInstallError final : public std::exception
{
public:
    explicit UpdateInstallError(QString key, QString detail = {});

    const QString &key() const { return m_key; }
    const QString &detail() const { return m_detail; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_key;
    QString m_detail;
    QByteArray m_what;
};
