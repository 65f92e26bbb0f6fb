#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Catches what the application asks the desktop to open (file URLs) while it lives.
class OpenedUrls final : public QObject
{
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;

    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl &url);
};
