#pragma once

#include <QWidget>

class MacSystemTweaksService;
class QButtonGroup;
class QFrame;
class QLabel;
class QVBoxLayout;
class ToolRefreshButton;

// The system tweaks screen: four pills of live settings, the feedback banner, five tabs and
// the section of the selected one, all drawn from the shared service. It keeps only the tab.
class MacSystemTweaksView final : public QWidget
{
    Q_OBJECT

public:
    explicit MacSystemTweaksView(QWidget *parent = nullptr);
    explicit MacSystemTweaksView(MacSystemTweaksService &service, QWidget *parent = nullptr);

    int selectedTab() const { return m_selectedTab; }
    void setSelectedTab(int index);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Pill
    {
        QWidget *dot = nullptr;
        QLabel *icon = nullptr;
        QLabel *value = nullptr;
    };

    void build();
    void refresh();
    void rebuildSection();
    Pill overviewPill(const QString &name, const QString &title, QWidget *parent, QLayout *row);
    void setPill(const Pill &pill, const QString &value, const QString &icon, const QColor &color);

    MacSystemTweaksService &m_service;
    int m_selectedTab = 0;
    Pill m_pills[4];
    QFrame *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QLabel *m_bannerIcon = nullptr;
    QButtonGroup *m_tabs = nullptr;
    QVBoxLayout *m_sectionLayout = nullptr;
};
