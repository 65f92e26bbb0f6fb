#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// The round reload button of screens with live data. While the screen reloads it is dimmed
// and ignores presses; it shows no spinner of its own.
class ToolRefreshButton final : public QAbstractButton
{
    Q_OBJECT

public:
    // `accessibilityKey` is the localization key of the button's accessible name.
    ToolRefreshButton(const QColor &tint, const QString &accessibilityKey, std::function<void()> action = {},
        QWidget *parent = nullptr);

    void setRefreshing(bool refreshing);
    bool isRefreshing() const { return m_isRefreshing; }
    // 0.45 while refreshing, else 1.
    qreal drawnOpacity() const { return m_isRefreshing ? 0.45 : 1.0; }

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_tint;
    bool m_isRefreshing = false;
};
