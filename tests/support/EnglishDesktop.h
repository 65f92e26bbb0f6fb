#pragma once

#include <QCoreApplication>
#include <QList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "app/AppTaskModels.h"
#include "app/DesktopDestinations.h"
#include "app/ToolDestinationRouter.h"
#include "core/models/MacSidebarDestination.h"
#include "core/models/ToolCategory.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "features/home/MacDesktopRootView.h"
#include "platform/settings/Settings.h"
#include "platform/threading/BackgroundCall.h"

// The main window's content with every tool screen and sidebar page the application has, shown
// in English.
class EnglishDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppTaskModels::install();
        Settings::standard().setValue(QStringLiteral("app.language"), QStringLiteral("en"));
        Settings::standard().remove(MacSidebarDestination::settingKey);
        root = std::make_unique<MacDesktopRootView>(
            ToolDestinationRouter::destination, DesktopDestinations::screen, history.get());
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

    QTemporaryDir folder;
    std::unique_ptr<ProcessingHistoryStore> history
        = std::make_unique<ProcessingHistoryStore>(folder.filePath(QStringLiteral("history.sqlite")));
    std::unique_ptr<MacDesktopRootView> root;
};
