#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Catches what the application asks the desktop to open (file URLs, or the given schemes)
// while it lives.
class OpenedUrls final : public QObject
{
    Q_OBJECT

public:
    explicit OpenedUrls(const QStringList &schemes = {QStringLiteral("file")});
    ~OpenedUrls() override;

    QList<QUrl> urls;

private:
    QStringList m_schemes;

public Q_SLOTS:
    void open(const QUrl &url);
};
