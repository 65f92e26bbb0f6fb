#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QThread>

#include "platform/threading/DedicatedThread.h"

// Adopted objects run and go on the thread; hosted ones run there and stay their owner's.
TEST(DedicatedThread, RunsItsObjectsOnItsThreadAndDeletesOnlyTheAdoptedOnesThere)
{
    QObject hosted;
    QPointer<QObject> adopted = new QObject;
    QThread *deletedOn = nullptr;
    QObject::connect(adopted.data(), &QObject::destroyed, [&deletedOn] { deletedOn = QThread::currentThread(); });
    QThread *ranOn = nullptr;
    QThread *hostedRanOn = nullptr;
    {
        DedicatedThread thread(QStringLiteral("dedicated-test"));
        thread.adopt(adopted);
        thread.host(hosted);
        EXPECT_FALSE(thread.isRunning());
        thread.start();
        EXPECT_TRUE(thread.isRunning());
        QMetaObject::invokeMethod(
            adopted.data(), [&ranOn] { ranOn = QThread::currentThread(); }, Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(
            &hosted, [&hostedRanOn] { hostedRanOn = QThread::currentThread(); }, Qt::BlockingQueuedConnection);
        ASSERT_NE(ranOn, nullptr);
        EXPECT_NE(ranOn, QThread::currentThread());
        EXPECT_EQ(ranOn->objectName(), QStringLiteral("dedicated-test"));
        EXPECT_EQ(hostedRanOn, ranOn);
        thread.stop();
        EXPECT_FALSE(thread.isRunning());
        EXPECT_TRUE(adopted.isNull());
        EXPECT_EQ(deletedOn, ranOn);
        thread.stop(); // a second stop does nothing
    }
}
