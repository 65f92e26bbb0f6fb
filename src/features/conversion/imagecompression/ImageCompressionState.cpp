#include "features/conversion/imagecompression/ImageCompressionState.h"

#include <algorithm>
#include <cmath>

#include "core/localization/AppLocalization.h"
#include "features/conversion/imagecompression/ImageCompressionRunner.h"
#include "core/services/image/ImageConversionService.h"

ImageCompressionState::ImageCompressionState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
    , m_runner(new ImageCompressionRunner(this))
{
    connect(m_runner, &ImageCompressionRunner::finished, this, &ImageCompressionState::finishRun);
}

ImageCompressionState::~ImageCompressionState() = default;

void ImageCompressionState::importSession(std::shared_ptr<DesktopImageImportSession> session, bool append)
{
    if (!session)
        return;
    if (append) {
        m_inputURLs.append(session->urls());
    } else {
        m_inputURLs = session->urls();
        m_desktopImports.clear();
    }
    m_desktopImports.push_back(std::move(session));
    m_totalInputBytes = importedBytes();
    clearResults();
    Q_EMIT changed();
}

qint64 ImageCompressionState::importedBytes() const
{
    qint64 total = 0;
    for (const auto &session : m_desktopImports)
        total += session->totalBytes();
    return total;
}

void ImageCompressionState::setMode(CompressionMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    clearResults();
    Q_EMIT changed();
}

void ImageCompressionState::setLevel(CompressionLevel level)
{
    if (level == m_level)
        return;
    m_level = level;
    clearResults();
    Q_EMIT changed();
}

void ImageCompressionState::setTargetKBText(const QString &text)
{
    if (text == m_targetKBText)
        return;
    m_targetKBText = text;
    clearResults();
    Q_EMIT changed();
}

void ImageCompressionState::setTargetUnit(CompressionTargetUnit unit)
{
    if (unit == m_targetUnit)
        return;
    m_targetUnit = unit;
    clearResults();
    Q_EMIT changed();
}

void ImageCompressionState::selectTarget(const QString &value, CompressionTargetUnit unit)
{
    setTargetKBText(value);
    setTargetUnit(unit);
}

bool ImageCompressionState::isTargetSelected(const QString &value, CompressionTargetUnit unit) const
{
    return m_targetKBText == value && m_targetUnit == unit;
}

std::optional<qint64> ImageCompressionState::parsedTargetByteCount() const
{
    return ImageConversionService::targetByteCount(m_targetKBText, CompressionTargetUnits::bytesPerUnit(m_targetUnit));
}

int ImageCompressionState::comparisonIndex() const
{
    return std::max(0, std::min(m_comparisonIndex, int(m_resultURLs.size()) - 1));
}

void ImageCompressionState::setComparisonIndex(int index)
{
    if (index == m_comparisonIndex || index < 0 || index >= m_resultURLs.size())
        return;
    m_comparisonIndex = index;
    Q_EMIT changed();
}

bool ImageCompressionState::hasComparisonPairs() const
{
    return !m_resultURLs.isEmpty() && m_resultURLs.size() == m_resultInputURLs.size();
}

bool ImageCompressionState::canRun() const
{
    if (m_processing || m_loading)
        return false;
    return m_mode != CompressionMode::targetSize || parsedTargetByteCount().has_value();
}

bool ImageCompressionState::compress()
{
    if (m_inputURLs.isEmpty() || m_processing)
        return false;
    ImageCompressionParameters parameters;
    parameters.inputPaths = m_inputURLs;
    parameters.mode = m_mode;
    parameters.level = m_level;
    if (m_mode == CompressionMode::targetSize) {
        const std::optional<qint64> target = parsedTargetByteCount();
        if (!target)
            return false;
        parameters.targetByteCount = *target;
    }
    if (!m_runner->start(parameters, &m_history))
        return false;
    m_runImports = m_desktopImports;
    m_processing = true;
    Q_EMIT changed();
    return true;
}

void ImageCompressionState::finishRun()
{
    const ImageCompressionResult &result = m_runner->result();
    m_processing = false;
    m_runImports.clear();
    if (!result.outputPaths.isEmpty()) {
        m_resultURLs = result.outputPaths;
        m_resultInputURLs = result.inputPaths;
        m_resultInputBytes = result.inputBytes;
        m_totalOutputBytes = result.outputBytes;
        m_comparisonIndex = 0;
    }
    // A stopped run is told; the outputs stay on show.
    if (const std::optional<ProcessingError> &runError = m_runner->error())
        m_error = runError;
    if (!result.outputPaths.isEmpty())
        Q_EMIT resultsChanged();
    Q_EMIT changed();
}

void ImageCompressionState::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    Q_EMIT changed();
}

void ImageCompressionState::dismissError()
{
    if (!m_error)
        return;
    m_error.reset();
    Q_EMIT changed();
}

void ImageCompressionState::clearResults()
{
    const bool had = !m_resultURLs.isEmpty() || !m_resultInputURLs.isEmpty();
    m_resultURLs.clear();
    m_resultInputURLs.clear();
    m_resultInputBytes = 0;
    m_totalOutputBytes = 0;
    m_comparisonIndex = 0;
    if (had)
        Q_EMIT resultsChanged();
}

qint64 ImageCompressionState::savingsPercent(qint64 inputBytes, qint64 outputBytes)
{
    if (inputBytes <= 0)
        return 0;
    const double saved = double(std::max<qint64>(inputBytes - outputBytes, 0));
    return qint64(std::round(saved / double(inputBytes) * 100.0));
}

QString ImageCompressionState::runTitle(bool processing, qsizetype imageCount)
{
    if (processing)
        return AppLocalization::string(QStringLiteral("正在批量压缩..."));
    if (imageCount < 2)
        return AppLocalization::string(QStringLiteral("开始压缩"));
    return AppLocalization::format(QStringLiteral("一键批量压缩 (%lld 张)"), {qint64(imageCount)});
}

QString ImageCompressionState::levelTitle(CompressionLevel level)
{
    switch (level) {
    case CompressionLevel::light:
        return AppLocalization::string(QStringLiteral("轻度 (画质优先)"));
    case CompressionLevel::standard:
        return AppLocalization::string(QStringLiteral("标准 (推荐均衡)"));
    case CompressionLevel::high:
        return AppLocalization::string(QStringLiteral("强力 (极致体积)"));
    }
    return {};
}

QString ImageCompressionState::levelDescription(CompressionLevel level)
{
    switch (level) {
    case CompressionLevel::light:
        return AppLocalization::string(
            QStringLiteral("画质优先（约 85% 质量）：适合珍贵回忆和摄影作品，体积适度减小，肉眼几乎无区别。"));
    case CompressionLevel::standard:
        return AppLocalization::string(
            QStringLiteral("推荐标准（约 65% 质量）：兼顾清晰度与文件体积，通常可节省 50%~70% 空间。"));
    case CompressionLevel::high:
        return AppLocalization::string(
            QStringLiteral("极限压缩（约 42% 质量）：适合社交软件传图、邮箱附件和各类有大小限制的报名上传。"));
    }
    return {};
}

#include "moc_ImageCompressionState.cpp"
