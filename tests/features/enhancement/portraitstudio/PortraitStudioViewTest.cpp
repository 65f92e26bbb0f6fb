#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/localization/AppLocalization.h"
#include "core/services/DesktopImageImportService.h"
#include "core/services/ProcessingHistoryStore.h"
#include "features/enhancement/portraitstudio/MacPortraitDraftStore.h"
#include "features/enhancement/portraitstudio/PortraitStudioController.h"
#include "features/enhancement/portraitstudio/PortraitStudioScrollCanvas.h"
#include "features/enhancement/portraitstudio/PortraitStudioView.h"
#include "platform/settings/Settings.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/mactasks/MacPortraitTaskModel.h"

namespace {

// Runs the job at once and hands `done` to the event loop.
PortraitStudioController::Dispatch immediate()
{
    return [](QObject *context, std::function<void()> job, std::function<void()> done) {
        job();
        QMetaObject::invokeMethod(context, std::move(done), Qt::QueuedConnection);
    };
}

PortraitStudioController::Engine oneFaceEngine()
{
    PortraitStudioController::Engine engine;
    engine.analyze = [](const QString &) {
        PortraitStudioAnalysis analysis;
        analysis.referenceSize = QSizeF(200, 100);
        analysis.referenceImage = QImage(200, 100, QImage::Format_RGBA8888_Premultiplied);
        analysis.referenceImage.fill(Qt::gray);
        PortraitStudioFace face;
        face.normalizedBounds = QRectF(0.3, 0.2, 0.3, 0.5);
        analysis.faces.push_back(face);
        return analysis;
    };
    engine.render = [](const QString &, const PortraitStudioAnalysis &analysis, const PortraitEditDocument &,
                        std::optional<int>, const CancellationToken &) {
        return PortraitStudioController::Previews { analysis.referenceImage, analysis.referenceImage };
    };
    engine.exportPhoto = [](const QString &, const PortraitStudioAnalysis &, const PortraitEditDocument &,
                             const CancellationToken &) -> QString { throw CancellationError(); };
    return engine;
}

class PortraitStudioViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Settings::standard().setValue(AppLocalization::languageSettingKey, QStringLiteral("en"));
        m_history = std::make_unique<ProcessingHistoryStore>(m_folder.filePath(QStringLiteral("history.sqlite")));
        m_view = std::make_unique<PortraitStudioView>(std::make_unique<PortraitStudioController>(
            oneFaceEngine(), PortraitStudioController::Runners { immediate(), immediate() }, m_model, m_drafts, m_history.get()));
    }
    void TearDown() override
    {
        m_view.reset();
        Settings::standard().remove(AppLocalization::languageSettingKey);
    }

    void importPhotos(const QStringList &names)
    {
        const QString folder = m_folder.filePath(QStringLiteral("session"));
        QDir().mkpath(folder);
        QStringList urls;
        for (const QString &name : names) {
            QFile file(QDir(folder).filePath(name));
            file.open(QIODevice::WriteOnly);
            file.write("photo");
            urls.append(file.fileName());
        }
        m_view->controller().acceptDesktopImport(
            std::make_shared<DesktopImageImportSession>(folder, urls, 0, 0, false, 5 * names.size()), false);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_view->controller().analysis().has_value() && !m_view->controller().isRendering(); }));
        QCoreApplication::processEvents();
    }

    template <typename T>
    T *find(const QString &name) const
    {
        return m_view->findChild<T *>(name);
    }

    QTemporaryDir m_folder;
    std::unique_ptr<ProcessingHistoryStore> m_history;
    MacPortraitTaskModel m_model;
    MacPortraitDraftStore m_drafts;
    std::unique_ptr<PortraitStudioView> m_view;
};

TEST_F(PortraitStudioViewTest, WelcomeUntilAPhotoIsImported)
{
    m_view->resize(1200, 800);
    m_view->show();
    QCoreApplication::processEvents();
    ASSERT_NE(find<QScrollArea>(QStringLiteral("portrait-studio-welcome")), nullptr);
    EXPECT_TRUE(find<QScrollArea>(QStringLiteral("portrait-studio-welcome"))->isVisible());

    importPhotos({ QStringLiteral("a.jpg"), QStringLiteral("b.jpg") });
    EXPECT_FALSE(find<QScrollArea>(QStringLiteral("portrait-studio-welcome"))->isVisible());
    auto *first = find<QToolButton>(QStringLiteral("portrait-studio-photo-0"));
    auto *second = find<QToolButton>(QStringLiteral("portrait-studio-photo-1"));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(second->text(), QStringLiteral("b.jpg"));
    EXPECT_FALSE(find<QToolButton>(QStringLiteral("portrait-studio-undo"))->isEnabled());
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("portrait-studio-compare"))->isEnabled());
    EXPECT_FALSE(find<PrimaryToolActionButton>(QStringLiteral("portrait-studio-export"))->isActionDisabled());

    second->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_view->controller().isLoading(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(find<QToolButton>(QStringLiteral("portrait-studio-photo-1"))->isChecked());
}

TEST_F(PortraitStudioViewTest, TheLayoutFollowsTheWidth)
{
    importPhotos({ QStringLiteral("a.jpg") });
    m_view->resize(1200, 1000);
    m_view->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_view->isWide());
    EXPECT_EQ(find<QScrollArea>(QStringLiteral("portrait-studio-adjustments"))->width(), 380);
    m_view->resize(700, 1000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_view->isWide());
    EXPECT_EQ(m_view->previewHeight(), 320);

    find<QToolButton>(QStringLiteral("portrait-studio-fullscreen"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->previewHeight(), 888);
    EXPECT_FALSE(find<QScrollArea>(QStringLiteral("portrait-studio-photos"))->isVisible());
}

TEST_F(PortraitStudioViewTest, ZoomRequestsReachTheCanvas)
{
    m_view->resize(1200, 800);
    m_view->show();
    importPhotos({ QStringLiteral("a.jpg") });
    auto *canvas = m_view->findChild<PortraitStudioScrollCanvas *>();
    ASSERT_NE(canvas, nullptr);
    find<QToolButton>(QStringLiteral("portrait-studio-zoom-2"))->click();
    EXPECT_TRUE(QTest::qWaitFor([canvas] { return std::abs(canvas->zoomScale() - 2) < 1e-6; }));
}

} // namespace
