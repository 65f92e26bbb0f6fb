#pragma once

#include <QWidget>

#include <functional>

#include "features/settings/AboutInfo.h"

class AppSettingsState;
class QVBoxLayout;

// The settings screen's last card: version, changelog, updates, the tip sheet, feedback and the
// maker's pages. The update section follows the screen state's update run.
class AboutCard final : public QWidget
{
    Q_OBJECT

public:
    // `openSponsorSheet` presents the tip sheet.
    AboutCard(AppSettingsState &state, std::function<void()> openSponsorSheet, QWidget *parent);

    static QString versionText(const AppVersionInfo &version);

private:
    void rebuildUpdateSection();
    void sendFeedback();

    AppSettingsState &m_state;
    std::function<void()> m_openSponsorSheet;
    QVBoxLayout *m_updateSection = nullptr;
};
