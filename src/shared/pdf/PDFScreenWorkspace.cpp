/*
 * Makes the scratch folder and the pool limited to one thread, which therefore draws one page at a
 * time.
 */
#include "shared/pdf/PDFScreenWorkspace.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>

PDFScreenWorkspace::PDFScreenWorkspace(const QString &prefix)
    : m_folder(
        std::make_shared<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX")))
    , m_renderWorker(std::make_unique<QThreadPool>())
{
    m_renderWorker->setMaxThreadCount(1);
}

PDFScreenWorkspace::~PDFScreenWorkspace()
{
    // Drawings still queued run too before the folder is let go.
    m_renderWorker->waitForDone();
}

QString PDFScreenWorkspace::folder() const
{
    return m_folder->isValid() ? m_folder->path() : QString();
}
