#include "support/TestEnvironment.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/threading/WorkerThreads.h"

namespace TestEnvironment {

namespace {

// One folder per test; all of them stay until the program ends, since a suite's fixture may
// have made what its later tests read in an earlier one.
std::vector<std::unique_ptr<QTemporaryDir>> &roots()
{
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    return dirs;
}

} // namespace

QString rootPath()
{
    return roots().empty() ? QString() : roots().back()->path();
}

void loadBuildVariables()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return;
    std::ifstream file(program.string() + ".env");
    std::string line;
    while (std::getline(file, line)) {
        const auto equals = line.find('=');
        if (equals != std::string::npos && equals > 0)
            qputenv(line.substr(0, equals).c_str(), QByteArray::fromStdString(line.substr(equals + 1)));
    }
}

void limitThreads()
{
    for (const char *name : {"OPENCV_FOR_THREADS_NUM", "OMP_THREAD_LIMIT", "OPENBLAS_NUM_THREADS"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "1");
    }
    constexpr int threads = 2;
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    BackgroundCall::sharedPool().setMaxThreadCount(threads);
    WorkerThreads::setIdealCount(threads);
}

void setUp()
{
    static const QString systemTemp = QDir::tempPath();
    roots().push_back(std::make_unique<QTemporaryDir>(systemTemp + QStringLiteral("/orvanta-test-XXXXXX")));
    // Point the XDG folders into the test's own folder, then switch on Qt's test
    // mode, so nothing touches the user's real data, cache or settings.
    const QString base = rootPath();
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base + QStringLiteral("/cache")));
    qputenv("HOME", QFile::encodeName(base + QStringLiteral("/home")));
    QDir().mkpath(base + QStringLiteral("/home"));
    // Scratch folders of this test only, so parallel test programs never see each other's.
    QDir().mkpath(base + QStringLiteral("/tmp"));
    qputenv("TMPDIR", QFile::encodeName(base + QStringLiteral("/tmp")));
    QStandardPaths::setTestModeEnabled(true);
    Settings::useFile(base + QStringLiteral("/settings.ini"));
}

} // namespace TestEnvironment
