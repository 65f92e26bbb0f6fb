#pragma once

#include <QLinearGradient>
#include <QWidget>

// The heading of a screen: an icon tile, a title and a subtitle.
class ScreenHeader final : public QWidget
{
    Q_OBJECT

public:
    ScreenHeader(const QString &title, const QString &subtitle, const QString &systemImage,
        const QLinearGradient &gradient, QWidget *parent = nullptr);
};

// A screen this build does not have yet: its heading and a "coming soon" notice.
QWidget *pendingScreen(const QString &title, const QString &subtitle, const QString &systemImage,
    const QLinearGradient &gradient, QWidget *parent);

// A centred notice: a symbol and one line of text.
class NoticeView final : public QWidget
{
    Q_OBJECT

public:
    NoticeView(const QString &systemImage, const QString &text, QWidget *parent = nullptr);
};
