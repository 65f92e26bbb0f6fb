// What the suite's own checks still see: the memory bound of a test's child rerun, in every build,
// and, under LeakSanitizer with the suite's suppressions, a leak of ours that owns a thread or a
// PDF document.
#include <QBuffer>
#include <QByteArray>
#include <QObject>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#ifdef ORVANTA_SANITIZED
#include <sanitizer/lsan_interface.h>
#endif

#include <dlfcn.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LimitedRerun.h"
#include "support/TestRerun.h"

namespace {

constexpr rlim_t checkedBound = rlim_t(1) << 30;

// Takes `bytes` in blocks of 64 MB, each written to, and keeps them.
void takeMemory(size_t bytes)
{
    constexpr size_t block = size_t(64) << 20;
    static std::vector<std::unique_ptr<char[]>> held;
    for (size_t taken = 0; taken < bytes; taken += block) {
        held.emplace_back(new char[block]);
        std::memset(held.back().get(), 1, block);
    }
}

// An object of ours that owns a thread, as the transfer services or the camera session do.
class ThreadOwningService final : public QObject
{
public:
    ThreadOwningService()
        : m_worker(new QThread(this))
    { }

private:
    QThread *m_worker;
};

// An object of ours that owns a loaded PDF document, as a preview does: a page it wrote itself.
class PdfOwningService final : public QObject
{
public:
    PdfOwningService()
        : m_file(new QBuffer(this))
        , m_document(new QPdfDocument(this))
    {
        m_file->open(QIODevice::ReadWrite);
        {
            QPdfWriter writer(m_file);
            QPainter painter(&writer);
            painter.fillRect(QRect(100, 100, 2000, 1000), Qt::darkBlue);
        }
        m_file->seek(0);
        m_document->load(m_file);
    }

    int pages() const { return m_document->pageCount(); }

private:
    QBuffer *m_file;
    QPdfDocument *m_document;
};

#ifdef ORVANTA_SANITIZED
// A block of each thread, held by our own thread-local storage (static, in the program's block).
thread_local char *threadBlock = nullptr;
#endif

// A leaked object of ours: the name of its class, which the report must show, and its leak.
struct LeakedObject
{
    const char *type;
    void (*leak)();
};

std::ostream &operator<<(std::ostream &stream, const LeakedObject &object)
{
    return stream << object.type;
}

} // namespace

TEST(LimitedRerun, AChildWithinItsBoundPasses)
{
    if (!LimitedRerun::inChild()) {
        LimitedRerun::expectPassing(checkedBound, 60);
        return;
    }
    takeMemory(size_t(256) << 20);
}

// A child that takes more than its bound, by far and by less than the sanitizer's own
// footprint would have hidden, is stopped in every build.
class LimitedRerunPastItsBound : public ::testing::TestWithParam<size_t>
{
};

TEST_P(LimitedRerunPastItsBound, IsStopped)
{
    if (!LimitedRerun::inChild()) {
        const TestRerun::Ended ended = LimitedRerun::run(checkedBound, 60);
        const std::string output = ended.output.toStdString();
        EXPECT_FALSE(ended.normalExit && ended.exitCode == 0) << output;
        EXPECT_EQ(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
#ifdef ORVANTA_SANITIZED
        EXPECT_NE(output.find("memory bound exhausted"), std::string::npos) << output;
#else
        EXPECT_NE(output.find("std::bad_alloc"), std::string::npos) << output;
#endif
        return;
    }
    takeMemory(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Taken, LimitedRerunPastItsBound,
    ::testing::Values(size_t(4) << 30, size_t(checkedBound) + (size_t(300) << 20)),
    [](const ::testing::TestParamInfo<size_t> &row) { return std::to_string(row.param >> 20) + "MB"; });

// The leak report of a child that leaks such an object, under the suite's own suppressions.
class LeakSuppressions : public ::testing::TestWithParam<LeakedObject>
{
};

TEST_P(LeakSuppressions, ALeakedObjectOfOursIsReported)
{
#ifndef ORVANTA_SANITIZED
    GTEST_SKIP() << "only a build with the sanitizers reports leaks";
#endif
    static constexpr char variable[] = "ORVANTA_LEAK_CHILD";
    if (qEnvironmentVariableIsSet(variable)) {
        GetParam().leak();
        return;
    }
    const QString suppressions
        = qEnvironmentVariable("ORVANTA_SOURCE_DIR") + QStringLiteral("/tests/sanitizers/lsan.supp");
    const TestRerun::Ended ended
        = TestRerun::run(variable, QStringLiteral("1"), {}, false, [&suppressions](QProcessEnvironment &environment) {
              environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=1:abort_on_error=0"));
              environment.insert(QStringLiteral("LSAN_OPTIONS"),
                  QStringLiteral("suppressions=") + suppressions + QStringLiteral(":print_suppressions=0"));
          });
    const std::string output = ended.output.toStdString();
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_NE(output.find("LeakSanitizer: detected memory leaks"), std::string::npos) << output;
    EXPECT_NE(output.find(GetParam().type), std::string::npos) << output;
    EXPECT_NE(ended.exitCode, 0) << output;
}

INSTANTIATE_TEST_SUITE_P(Owners, LeakSuppressions,
    ::testing::Values(LeakedObject {"ThreadOwningService", [] { new ThreadOwningService; }},
        LeakedObject {"PdfOwningService",
            [] {
                // Loaded, so that Qt Pdf's loader holds the document too.
                ASSERT_EQ((new PdfOwningService)->pages(), 1);
            }}),
    [](const ::testing::TestParamInfo<LeakedObject> &row) { return std::string(row.param.type); });

// Threads that use a loaded module's thread-local storage, each block of which sits just past a
// page's first 16 bytes, which LeakSanitizer's record of such blocks takes for an old C library's
// header: its suite leaves those records out, so the tracer reads no range of it, while the
// program's own thread-local storage still holds what it points to.
TEST(DynamicThreadLocalStorage, ItsThreadsAreTracedAndStaticStorageStillHoldsTheirBlocks)
{
#ifndef ORVANTA_SANITIZED
    GTEST_SKIP() << "only a build with the sanitizers checks leaks";
#else
    static constexpr char variable[] = "ORVANTA_TLS_CHILD";
    if (!qEnvironmentVariableIsSet(variable)) {
        const TestRerun::Ended ended = TestRerun::run(variable, QStringLiteral("1"));
        const std::string output = ended.output.toStdString();
        EXPECT_TRUE(ended.normalExit) << output;
        EXPECT_EQ(ended.exitCode, 0) << output;
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        EXPECT_EQ(output.find("LeakSanitizer"), std::string::npos) << output;
        return;
    }
    void *module = ::dlopen(qgetenv("ORVANTA_DYNAMIC_TLS_MODULE").constData(), RTLD_NOW);
    ASSERT_NE(module, nullptr) << ::dlerror();
    const auto moduleSlots = reinterpret_cast<long *(*)()>(::dlsym(module, "orvantaThreadSlots"));
    ASSERT_NE(moduleSlots, nullptr);
    constexpr int count = 64;
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool checked = false;
    std::vector<std::thread> threads;
    for (int index = 0; index < count; ++index)
        threads.emplace_back([&] {
            moduleSlots()[0] = 1;
            threadBlock = new char[256];
            {
                std::unique_lock lock(mutex);
                ++started;
                changed.notify_all();
                changed.wait(lock, [&] { return checked; });
            }
            delete[] threadBlock;
        });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return started == count; });
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
        checked = true;
        changed.notify_all();
    }
    for (std::thread &thread : threads)
        thread.join();
#endif
}
