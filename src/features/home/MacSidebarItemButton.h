/*
 * Holds the state of a sidebar row that is painted by hand; the setters change it and the paint
 * pass reads it.
 */
#pragma once

#include <QAbstractButton>
#include <QLinearGradient>

#include <optional>

// One destination row of the sidebar: an icon tile, the title and an optional count.
class MacSidebarItemButton final : public QAbstractButton
{
    Q_OBJECT

public:
    MacSidebarItemButton(
        const QString &title, const QString &systemImage, const QLinearGradient &gradient, QWidget *parent = nullptr);

    // An empty optional removes the count, while zero is a count like any other.
    void setCount(std::optional<int> count);
    std::optional<int> count() const { return m_count; }
    // While set, the badge hides the count, which stays stored and shows again once the badge is
    // cleared.
    void setBadgeText(std::optional<QString> text);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_systemImage;
    QLinearGradient m_gradient;
    std::optional<int> m_count;
    std::optional<QString> m_badgeText;
    bool m_selected = false;
    bool m_hovered = false;
};
