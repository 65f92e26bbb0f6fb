#include "features/home/MacHealthCheckCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/home/MacCardButton.h"
#include "features/home/MacDashboardSurface.h"
#include "features/home/MacDashboardWidgets.h"
#include "features/home/MacHealthCheckModel.h"
#include "features/home/MacRoundedPanel.h"
#include "shared/AppTheme.h"

namespace W = MacDashboardWidgets;

MacHealthCheckCard::MacHealthCheckCard(MacHealthCheckModel &, std::function<void()> onMonitor, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("health-check-card"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new MacRoundedPanel(this);
    panel->setCornerRadius(14);
    panel->setFill(MacDashboardSurface::card());
    panel->setOutline(QColor(0, 0, 0, 13), 1);
    outer->addWidget(panel);

    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(W::symbol(QStringLiteral("stethoscope"), 22, AppTheme::teal(), panel));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(W::text(AppLocalization::string(QStringLiteral("系统体检")), 13, QFont::Bold, W::primary(), panel));
    texts->addWidget(W::text(AppLocalization::string(QStringLiteral("common.coming-soon")), 11, QFont::Normal,
                             W::secondary(), panel));
    row->addLayout(texts, 1);

    auto *monitor = new MacCardButton(8, panel);
    monitor->setObjectName(QStringLiteral("health.monitor"));
    const QString text = AppLocalization::string(QStringLiteral("health.monitor"));
    monitor->setAccessibleName(text);
    MacCardButton::Look look;
    look.fill = W::withAlpha(AppTheme::teal(), 0.12);
    monitor->setLook(look);
    auto *buttonRow = new QHBoxLayout(monitor);
    buttonRow->setContentsMargins(11, 6, 11, 6);
    buttonRow->setSpacing(5);
    buttonRow->addWidget(W::symbol(QStringLiteral("gauge.with.dots.needle.bottom.50percent"), 13, AppTheme::teal(), monitor));
    buttonRow->addWidget(W::text(text, 12, QFont::DemiBold, AppTheme::teal(), monitor));
    connect(monitor, &QPushButton::clicked, this, [onMonitor = std::move(onMonitor)] {
        if (onMonitor)
            onMonitor();
    });
    row->addWidget(monitor, 0, Qt::AlignVCenter);
}
