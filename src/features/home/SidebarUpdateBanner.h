#pragma once

#include <QWidget>

#include <optional>

#include "core/services/system/MacUpdateCheckService.h"

// The sidebar strip that follows the update service: an announcement with a
// start and a close button, then download, verification and installation.
class SidebarUpdateBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit SidebarUpdateBanner(MacUpdateCheckService &service, QWidget *parent = nullptr);

    static QString dismissalKey(const MacReleaseManifest &manifest);
    // Progress as a whole percentage, halves away from zero.
    static int percent(double progress);

    const std::optional<QString> &dismissedUpdateVersion() const { return m_dismissed; }

private:
    void rebuild();

    MacUpdateCheckService &m_service;
    std::optional<QString> m_dismissed;
};
