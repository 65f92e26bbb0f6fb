#pragma once

#include <QCoreApplication>
#include <QList>

#include <gtest/gtest.h>

#include <memory>

#include "app/AppTaskModels.h"
#include "app/DesktopDestinations.h"
#include "app/ToolDestinationRouter.h"
#include "core/models/MacSidebarDestination.h"
#include "core/models/ToolCategory.h"
#include "features/home/MacDesktopRootView.h"
#include "platform/settings/Settings.h"
#include "platform/threading/BackgroundCall.h"
#include "support/ScreenFixture.h"

// The main window's content with every tool screen and sidebar page the application has, shown
// in English over a fresh history.
class EnglishDesktop : public ScreenFixture
{
protected:
    void SetUp() override
    {
        AppTaskModels::install();
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        Settings::standard().remove(MacSidebarDestination::settingKey);
        root = std::make_unique<MacDesktopRootView>(
            ToolDestinationRouter::destination, DesktopDestinations::screen, m_history.get());
        root->resize(1280, 820);
        root->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        root.reset();
        // Work the screens started on the pool ends before the history and the folders go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BackgroundCall::sharedPool().waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Settings::standard().remove(QStringLiteral("app.language"));
    }

    // The sidebar's pages and its categories.
    static QList<MacSidebarDestination> sidebarDestinations()
    {
        using Kind = MacSidebarDestination::Kind;
        QList<MacSidebarDestination> destinations {
            Kind::homeDashboard, Kind::systemMonitor, Kind::allTools, Kind::recent, Kind::tasks, Kind::settings};
        for (const ToolCategory category : ToolCategories::allCases())
            destinations << MacSidebarDestination::category(category);
        return destinations;
    }

    std::unique_ptr<MacDesktopRootView> root;
};
