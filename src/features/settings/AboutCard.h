#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

#include "features/settings/AboutInfo.h"

class MacUpdateCheckService;
class QVBoxLayout;

// The settings screen's last card: version, changelog, updates, the tip sheet, feedback and the
// maker's pages. The update section follows the service's state.
class AboutCard final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const QString &message)> showToast;
        std::function<void()> openChangelog;
        std::function<void()> openSponsorSheet;
        std::function<void(const QUrl &url)> openUrl;
        // Hands a "mailto:" text to the mail handler.
        std::function<void(const QString &mailto)> openMail;
    };

    AboutCard(MacUpdateCheckService &updates, AppVersionInfo version, Actions actions, QWidget *parent);

    static QString versionText(const AppVersionInfo &version);

private:
    void rebuildUpdateSection();
    void sendFeedback();

    MacUpdateCheckService &m_updates;
    AppVersionInfo m_version;
    Actions m_actions;
    QVBoxLayout *m_updateSection = nullptr;
};
