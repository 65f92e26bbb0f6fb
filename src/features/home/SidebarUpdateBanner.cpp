/*
 * Mirrors the update service's state in a strip that is torn down and built again on each
 * stateChanged. Button clicks call back into the service, whose next state change brings the new
 * look; closing an announcement is the one action handled here. The closed release is remembered
 * in m_dismissed for the life of the widget and silences only the announcement, not a download,
 * verification or installation in progress.
 */
#include "features/home/SidebarUpdateBanner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "shared/AppTheme.h"

SidebarUpdateBanner::SidebarUpdateBanner(MacUpdateCheckService &service, QWidget *parent)
    : QWidget(parent)
    , m_service(service)
{
    setObjectName(QStringLiteral("mac.sidebar.update-banner"));
    connect(&m_service, &MacUpdateCheckService::stateChanged, this, &SidebarUpdateBanner::rebuild);
    // The signal reports later changes only, so the state the service already has is drawn here.
    rebuild();
}

// The build number is part of the key, so closing 1.2.0 build 34 gives "1.2.0-34" and build 35 of
// the same version is still announced.
QString SidebarUpdateBanner::dismissalKey(const MacReleaseManifest &manifest)
{
    return manifest.version + QLatin1Char('-') + QString::number(manifest.build);
}

// The result is not clamped: 0.125 gives 13, and 1.2 would give 120.
int SidebarUpdateBanner::percent(double progress)
{
    return int(std::round(progress * 100.0));
}

void SidebarUpdateBanner::rebuild()
{
    // Direct children only: deleting one also deletes what lies inside it, so a recursive list
    // would hold pointers already freed.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    // A widget takes no second layout while it has one, so the old one must go before root is
    // made. On the first run this deletes null, which does nothing.
    delete layout();
    const MacUpdateCheckService::State &state = m_service.state();
    using Phase = MacUpdateCheckService::Phase;
    // An empty m_dismissed compares unequal to every key, so until something is closed each
    // available release shows.
    const bool shows = (state.phase == Phase::available && dismissalKey(state.manifest) != m_dismissed)
        || state.phase == Phase::downloading || state.phase == Phase::verifying || state.phase == Phase::installing;
    setVisible(shows);
    if (!shows)
        return;

    QColor background = AppTheme::teal();
    // The colour starts from the theme's teal on each run, so the alpha does not build up;
    // installing is tinted slightly more.
    background.setAlphaF(state.phase == Phase::installing ? 0.12f : 0.10f);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, background);
    setPalette(palette);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->setSpacing(5);
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(true);
        QFont f = l->font();
        f.setWeight(QFont::DemiBold);
        l->setFont(f);
        return l;
    };
    auto flatButton = [this](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };

    // A copy, because the click handlers run later, when the service's state may have changed.
    // They act on the release that was announced.
    const MacReleaseManifest manifest = state.manifest;
    switch (state.phase) {
    case Phase::available: {
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->addWidget(label(AppLocalization::format(QStringLiteral("发现新版本 v%@"), {manifest.version})));
        auto *start
            = flatButton(AppLocalization::string(QStringLiteral("立即自动更新")), QStringLiteral("update-start"));
        connect(start, &QPushButton::clicked, this, [this, manifest] { m_service.startInAppUpdate(manifest); });
        texts->addWidget(start, 0, Qt::AlignLeft);
        row->addLayout(texts, 1);
        auto *close = flatButton(QStringLiteral("✕"), QStringLiteral("update-dismiss"));
        close->setAccessibleName(AppLocalization::string(QStringLiteral("common.close")));
        connect(close, &QPushButton::clicked, this, [this, manifest] {
            m_dismissed = dismissalKey(manifest);
            rebuild();
        });
        row->addWidget(close, 0, Qt::AlignTop);
        root->addLayout(row);
        break;
    }
    case Phase::downloading: {
        auto *row = new QHBoxLayout;
        // The percentage is widened to qlonglong to match the %lld in the format.
        row->addWidget(label(AppLocalization::format(QStringLiteral("正在下载 v%@ (%lld%%)"),
                           {manifest.version, qlonglong(percent(state.progress))})),
            1);
        auto *cancel = flatButton(AppLocalization::string(QStringLiteral("取消")), QStringLiteral("update-cancel"));
        connect(cancel, &QPushButton::clicked, this, [this] { m_service.cancelUpdateDownload(); });
        row->addWidget(cancel);
        root->addLayout(row);
        auto *bar = new QProgressBar(this);
        bar->setAccessibleName(AppLocalization::string(QStringLiteral("common.progress")));
        bar->setRange(0, 1000);
        // In contrast to the label, the bar clamps its input and works in thousandths: 0.125 sets
        // 125 of 1000, so it moves more finely than the whole percentage.
        bar->setValue(int(std::clamp(state.progress, 0.0, 1.0) * 1000));
        bar->setTextVisible(false);
        bar->setMaximumHeight(6);
        root->addWidget(bar);
        break;
    }
    case Phase::verifying:
        root->addWidget(label(AppLocalization::format(QStringLiteral("正在校验 v%@ 完整性…"), {manifest.version})));
        break;
    case Phase::installing:
        // This phase shows the service's own text as it stands, with no version added.
        root->addWidget(label(state.text));
        break;
    default:
        break;
    }
}

#include "moc_SidebarUpdateBanner.cpp"
