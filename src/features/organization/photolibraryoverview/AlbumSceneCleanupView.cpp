#include "features/organization/photolibraryoverview/AlbumSceneCleanupView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolScreenCanvas.h"

AlbumSceneCleanupView::AlbumSceneCleanupView(AlbumSceneFilter filter, QWidget *parent)
    : QWidget(parent)
    , m_filter(filter)
{
    setObjectName(QStringLiteral("album-scene-cleanup-screen"));
    ToolScreenCanvas::paint(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto *back = new QPushButton(SystemSymbols::icon(QStringLiteral("chevron.left")),
        AppLocalization::string(QStringLiteral("common.close")), this);
    back->setObjectName(QStringLiteral("album-scene-back"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, &AlbumSceneCleanupView::backRequested);
    column->addWidget(back, 0, Qt::AlignLeft);
    auto *heading = new QLabel(PhotoLibraryOverviewView::sceneTitle(filter), this);
    heading->setObjectName(QStringLiteral("album-scene-heading"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ComponentFont::title3(QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    column->addWidget(heading);
    auto *notice = new QLabel(AppLocalization::string(QStringLiteral("common.coming-soon")), this);
    notice->setObjectName(QStringLiteral("album-scene-coming-soon"));
    notice->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    column->addWidget(notice);
    column->addStretch(1);
}
