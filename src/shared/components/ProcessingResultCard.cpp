#include "shared/components/ProcessingResultCard.h"

#include <QVBoxLayout>

#include "shared/components/ProcessingResultCardContent.h"

ProcessingResultCard::ProcessingResultCard(const QStringList &paths, const QString &title,
    const std::optional<QString> &inputPath, std::function<void()> onRetry, std::function<void()> onExportImages,
    QWidget *parent)
    : QWidget(parent)
    , m_paths(paths)
    , m_title(title)
    , m_inputPath(inputPath)
    , m_onRetry(std::move(onRetry))
    , m_onExportImages(std::move(onExportImages))
{
    setObjectName(QStringLiteral("processing-result-card-host"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void ProcessingResultCard::setPaths(const QStringList &paths)
{
    if (paths == m_paths)
        return;
    m_paths = paths;
    rebuild();
}

void ProcessingResultCard::setTitle(const QString &title)
{
    m_title = title;
    m_content->setTitle(title);
}

void ProcessingResultCard::rebuild()
{
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->hide();
        // Later: the host may replace the outputs from inside one of the content's actions.
        m_content->deleteLater();
    }
    m_content = new ProcessingResultCardContent(m_paths, m_title, m_inputPath, m_onRetry, m_onExportImages, this);
    layout()->addWidget(m_content);
}
