// Work leaves the GUI thread one way: threads and pool jobs start only inside platform/threading
// (BackgroundCall, ForkJoinLanes, DedicatedThread, LoopThread), never in the code that uses them.
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

#include "support/SourceTree.h"

namespace {

// The ways a thread or a pool job is started by hand.
const QList<QPair<QString, QRegularExpression>> &threadStarts()
{
    static const QList<QPair<QString, QRegularExpression>> starts {
        {QStringLiteral("QtConcurrent::run"), QRegularExpression(QStringLiteral("\\bQtConcurrent\\s*::\\s*run\\b"))},
        {QStringLiteral("QFutureWatcher"), QRegularExpression(QStringLiteral("\\bQFutureWatcher\\b"))},
        {QStringLiteral("std::thread"), QRegularExpression(QStringLiteral("\\bstd\\s*::\\s*j?thread\\b(?!\\s*::)"))},
        // A job handed to a pool: a lambda, a runnable made there or one passed on.
        {QStringLiteral("pool start"),
            QRegularExpression(
                QStringLiteral("(?:\\.|->)\\s*(?:start|tryStart)\\s*\\(\\s*(?:\\[|new\\b|std::move\\b)"))},
    };
    return starts;
}

// Files outside platform/threading that may start one, each with its reason.
struct AllowedStart
{
    const char *file;
    const char *start;
    const char *reason;
};
const AllowedStart allowedStarts[] = {
    {"plugin/Halvicor.cpp", "pool start",
        "the plug-in links none of the application's libraries, whose pools would exist twice in the process"},
    {"shared/scanner/DocumentCameraSession.cpp", "pool start", "starts the camera backend, which is not a pool"},
};

bool isAllowedStart(const QString &relativePath, const QString &start)
{
    for (const AllowedStart &entry : allowedStarts) {
        if (relativePath == QLatin1String(entry.file) && start == QLatin1String(entry.start))
            return true;
    }
    return false;
}

// The hand-made starts in `text`, a file at `relativePath` under src/.
QStringList handMadeStarts(const QString &relativePath, const QString &text)
{
    QStringList found;
    if (relativePath.startsWith(QLatin1String("platform/threading/")))
        return found;
    const QString code = SourceTree::codeWithoutLineComments(text);
    for (const auto &[name, pattern] : threadStarts()) {
        if (code.contains(pattern) && !isAllowedStart(relativePath, name))
            found << QStringLiteral("%1: %2").arg(relativePath, name);
    }
    return found;
}

} // namespace

TEST(ThreadStarts, AHandMadeThreadOrPoolJobIsFound)
{
    struct Case
    {
        const char *file;
        const char *text;
        bool found;
    };
    const Case cases[] = {
        {"features/x/X.cpp", "auto f = QtConcurrent::run(&pool, job);\n", true},
        {"features/x/X.cpp", "auto *w = new QFutureWatcher<int>(this);\n", true},
        {"core/X.cpp", "std::thread worker(job);\n", true},
        {"core/X.cpp", "std::vector<std::jthread> workers;\n", true},
        {"shared/X.cpp", "m_pool.start([this] { run(); });\n", true},
        {"shared/X.cpp", "pool->start(std::move(job));\n", true},
        {"shared/X.cpp", "BackgroundCall::sharedPool().start([] {});\n", true},
        {"shared/X.cpp", "pool.tryStart(new Job);\n", true},
        {"platform/threading/X.h", "m_pool.start([task] { (*task)(); });\nstd::jthread t;\n", false},
        {"shared/X.cpp", "m_timer.start(500);\nauto n = std::thread::hardware_concurrency();\n", false},
        {"shared/X.cpp", "// std::thread and QtConcurrent::run are not used here\n", false},
        {"shared/X.cpp", "BackgroundCall::start<ProcessingError>(this, token, job, done);\n", false},
        {"plugin/Halvicor.cpp", "updateWork().start([] {});\n", false},
        {"plugin/Halvicor.cpp", "std::thread t(job);\n", true},
    };
    for (const Case &c : cases) {
        const QStringList found = handMadeStarts(QString::fromLatin1(c.file), QString::fromLatin1(c.text));
        EXPECT_EQ(!found.isEmpty(), c.found) << c.file << ": " << c.text;
    }
}

TEST(ThreadStarts, NoFileUnderSrcStartsAThreadOrPoolJobOutsideThreading)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ORVANTA_SOURCE_DIR")) << "ORVANTA_SOURCE_DIR names the checkout";
    const auto files = SourceTree::files();
    QStringList found;
    for (const auto &[path, text] : files)
        found << handMadeStarts(path, text);
    EXPECT_GT(files.size(), 100);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST(ThreadStarts, EveryAllowedFileStillNeedsItsEntry)
{
    // An entry whose file no longer starts that way goes, so the list only names what is left.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("ORVANTA_SOURCE_DIR"));
    for (const AllowedStart &entry : allowedStarts) {
        const std::optional<QString> code = SourceTree::code(QLatin1String(entry.file));
        ASSERT_TRUE(code) << entry.file;
        bool starts = false;
        for (const auto &[name, pattern] : threadStarts())
            starts = starts || (name == QLatin1String(entry.start) && code->contains(pattern));
        EXPECT_TRUE(starts) << entry.file << " no longer needs its entry for " << entry.start;
    }
}
