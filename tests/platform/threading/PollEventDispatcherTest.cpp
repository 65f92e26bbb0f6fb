#include <gtest/gtest.h>

#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/threading/PollEventDispatcher.h"

TEST(PollEventDispatcher, RunsPostedCallsTimersSocketsAndDeferredDeletesOnItsThread)
{
    QThread thread;
    thread.setEventDispatcher(new PollEventDispatcher);
    thread.start();
    auto *context = new QObject;
    context->moveToThread(&thread);

    std::atomic<bool> posted {false};
    std::atomic<int> ticks {0};
    std::atomic<bool> singleShot {false};
    std::atomic<int> reads {0};
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    QPointer<QObject> doomed;
    QMetaObject::invokeMethod(
        context,
        [&] {
            posted = QThread::currentThread() == &thread;
            auto *repeating = new QTimer(context);
            QObject::connect(repeating, &QTimer::timeout, context, [&, repeating] {
                if (++ticks == 3)
                    repeating->stop();
            });
            repeating->start(5);
            QTimer::singleShot(20, context, [&] { singleShot = true; });
            auto *notifier = new QSocketNotifier(pair[0], QSocketNotifier::Read, context);
            QObject::connect(notifier, &QSocketNotifier::activated, context, [&] {
                char byte = 0;
                if (::read(pair[0], &byte, 1) == 1)
                    ++reads;
            });
            doomed = new QObject;
            doomed->moveToThread(&thread);
            doomed->deleteLater();
        },
        Qt::BlockingQueuedConnection);
    EXPECT_TRUE(posted);
    ASSERT_EQ(::write(pair[1], "ab", 2), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks == 3 && singleShot && reads == 2 && !doomed; }, 10'000));

    context->deleteLater();
    thread.quit();
    EXPECT_TRUE(thread.wait(10'000));
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST(PollEventDispatcher, CallsPostedByItsOwnThreadRunWithoutAnotherWakeUp)
{
    QThread thread;
    thread.setEventDispatcher(new PollEventDispatcher);
    thread.start();
    auto *context = new QObject;
    context->moveToThread(&thread);

    // Each call posts the next from the loop's thread; nothing else wakes the loop meanwhile.
    std::atomic<int> runs {0};
    std::function<void()> next = [&] {
        if (++runs < 1000)
            QMetaObject::invokeMethod(context, next, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(context, next, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return runs == 1000; }, 10'000)) << runs;

    context->deleteLater();
    thread.quit();
    EXPECT_TRUE(thread.wait(10'000));
}
