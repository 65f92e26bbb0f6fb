#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "core/services/processing/ProcessingHistoryStore.h"

// A screen test's temporary folder with a fresh history in it ("history.sqlite"), made before
// the test's own members and closed after them, before the folder goes.
class ScreenFixture : public ::testing::Test
{
protected:
    QString historyPath() const { return m_folder.filePath(QStringLiteral("history.sqlite")); }

    QTemporaryDir m_folder;
    std::unique_ptr<ProcessingHistoryStore> m_history = std::make_unique<ProcessingHistoryStore>(historyPath());
};
