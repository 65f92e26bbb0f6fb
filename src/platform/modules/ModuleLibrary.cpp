/*
 * Finds module files relative to the running program and keeps one library object per file name,
 * shared by all callers under a mutex.
 */
#include "platform/modules/ModuleLibrary.h"

#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>

#include <memory>

namespace ModuleLibrary {

namespace {

QString modulesFolder()
{
    // The canonical path follows symbolic links, so starting through a link still finds the real
    // installation.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QFileInfo(program).absolutePath() + QStringLiteral("/../lib/orvanta/modules/");
}

} // namespace

QFunctionPointer resolve(const QString &fileName, const char *symbol)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<QLibrary>> loaded;
    const QMutexLocker lock(&mutex);
    std::shared_ptr<QLibrary> &module = loaded[fileName];
    // A failed load keeps its entry, so it is warned about once and not tried again.
    if (!module) {
        module = std::make_shared<QLibrary>(modulesFolder() + fileName);
        if (!module->load())
            qWarning("module not loaded: %s", qPrintable(module->errorString()));
    }
    return module->isLoaded() ? module->resolve(symbol) : nullptr;
}

} // namespace ModuleLibrary
