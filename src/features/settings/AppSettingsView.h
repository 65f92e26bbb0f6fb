#pragma once

#include <QWidget>

#include "features/settings/AppSettingsState.h"

class ChangelogView;
class InlineErrorCard;
class QComboBox;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SettingsToast;
class ToggleSwitch;

// The settings page: the menu-bar helper, language and text size, permissions, privacy with the
// usage-statistics switch, and a slot for the about card. It draws its state's values and hands
// it the user's choices; a change of language or text size rebuilds the column at the top.
class AppSettingsView final : public QWidget
{
    Q_OBJECT

public:
    using Services = AppSettingsState::Services;

    explicit AppSettingsView(QWidget *parent = nullptr);
    AppSettingsView(Services services, QWidget *parent);

    AppSettingsState &state() const { return *m_state; }
    QScrollArea *scrollArea() const { return m_scroll; }
    // The release notes pushed over the column, while the state has them open.
    ChangelogView *changelog() const { return m_changelog; }
    void openSponsorSheet();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    QWidget *menuBarCard(QWidget *parent);
    QWidget *generalCard(QWidget *parent);
    QWidget *permissionsCard(QWidget *parent);
    QWidget *permissionRow(const QString &icon, const QString &title, const QString &detail, QWidget *parent);
    QWidget *privacyCard(QWidget *parent);
    void analyticsSwitchClicked();
    void askAnalyticsConsent();
    void syncMenuBar();
    void syncAnalytics();
    void syncToast();
    void syncChangelog();

    AppSettingsState *m_state;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_changelogPage = nullptr;
    ChangelogView *m_changelog = nullptr;
    ToggleSwitch *m_menuBarSwitch = nullptr;
    QComboBox *m_metricPicker = nullptr;
    QLabel *m_thermalNote = nullptr;
    InlineErrorCard *m_menuBarError = nullptr;
    ToggleSwitch *m_analyticsSwitch = nullptr;
    SettingsToast *m_toast = nullptr;
};
