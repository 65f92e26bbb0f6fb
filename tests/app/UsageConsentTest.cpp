#include <QAbstractButton>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

#include "app/InitialUsageConsent.h"
#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"
#include "platform/ui/MessageBoxes.h"

namespace {

const QString enabledKey = QStringLiteral("usage.analytics.production.enabled.v2");

class UsageConsent : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        Settings::standard().remove(enabledKey);
        MessageBoxes::takeAnsweredBoxes();
    }
    void TearDown() override { Settings::standard().remove(enabledKey); }

    // A new launch: a fresh service over the same settings, with no endpoint.
    std::unique_ptr<UsageAnalyticsService> launch()
    {
        UsageAnalyticsService::Configuration config;
        config.queuePath = dir.filePath(QStringLiteral("queue.json"));
        return std::make_unique<UsageAnalyticsService>(std::move(config));
    }
};

} // namespace

TEST_F(UsageConsent, AskedOncePerProcessUntilAnswered)
{
    QWidget first, second;
    auto service = launch();
    // Quitting with the question open leaves it unanswered.
    InitialUsageConsent::claim(&first, *service);
    InitialUsageConsent::claim(&second, *service);
    EXPECT_EQ(first.findChildren<QMessageBox *>().size(), 1);
    EXPECT_TRUE(second.findChildren<QMessageBox *>().isEmpty()) << "one question per process";
    EXPECT_TRUE(service->queue().isEmpty()) << "nothing before the answer";

    // The next launch asks again; Allow stores the answer and starts recording.
    service = launch();
    MessageBoxes::queueAnswer(QMessageBox::Yes);
    InitialUsageConsent::claim(&second, *service);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settings::standard().contains(enabledKey); }, 5'000));
    const QList<MessageBoxes::Shown> shown = MessageBoxes::takeAnsweredBoxes();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().title, AppLocalization::string(QStringLiteral("analytics.confirm.title")));
    EXPECT_EQ(shown.first().text, AppLocalization::string(QStringLiteral("analytics.launch.summary")));
    EXPECT_EQ(shown.first().buttonTitles.size(), 2);
    EXPECT_TRUE(Settings::standard().boolean(enabledKey));
    EXPECT_EQ(service->queue().size(), 1);
    service->setEnabled(false);

    // Answered before (here or in the settings): never asked again.
    service = launch();
    InitialUsageConsent::claim(&first, *service);
    EXPECT_TRUE(MessageBoxes::takeAnsweredBoxes().isEmpty());
    EXPECT_EQ(first.findChildren<QMessageBox *>().size(), 1) << "only the box of the first launch";
}

TEST_F(UsageConsent, ButtonsAreNamedByTheirKeys)
{
    QWidget window;
    auto service = launch();
    InitialUsageConsent::claim(&window, *service);
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("analytics.consent"));
    ASSERT_NE(box, nullptr);
    auto *decline = box->findChild<QAbstractButton *>(QStringLiteral("analytics.launch.decline"));
    ASSERT_NE(decline, nullptr);
    ASSERT_NE(box->findChild<QAbstractButton *>(QStringLiteral("analytics.launch.allow")), nullptr);
    decline->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settings::standard().contains(enabledKey); }, 5'000));
    EXPECT_FALSE(Settings::standard().boolean(enabledKey, true));
    EXPECT_FALSE(service->needsConsentChoice());
    EXPECT_TRUE(service->queue().isEmpty());
}

TEST_F(UsageConsent, ReturnAndEscapeLeaveUsageOff)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        Settings::standard().remove(enabledKey);
        QWidget window;
        window.show();
        auto service = launch();
        InitialUsageConsent::claim(&window, *service);
        auto *box = window.findChild<QMessageBox *>(QStringLiteral("analytics.consent"));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::keyClick(box, key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Settings::standard().contains(enabledKey); }, 5'000));
        EXPECT_FALSE(Settings::standard().boolean(enabledKey, true));
        EXPECT_FALSE(service->isEnabled());
        EXPECT_TRUE(service->queue().isEmpty());
    }
}
