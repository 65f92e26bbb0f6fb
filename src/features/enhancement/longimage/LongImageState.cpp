#include "features/enhancement/longimage/LongImageState.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <cmath>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/files/PickedImageLoader.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/RunCompletion.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/longimage/LongImageService.h"
#include "platform/threading/BackgroundCall.h"

namespace {

QLocale chinese()
{
    return QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
}

} // namespace

LongImageState::LongImageState(ProcessingHistoryStore &history, QObject *parent)
    : QObject(parent)
    , m_history(history)
{ }

LongImageState::~LongImageState() = default;

QString LongImageState::rawValue(StitchMode mode)
{
    return AppLocalization::string(mode == StitchMode::vertical ? QStringLiteral("long-image.mode-raw.vertical")
                                                                : QStringLiteral("long-image.mode-raw.horizontal"),
        chinese());
}

QString LongImageState::rawValue(SeamChoice choice)
{
    switch (choice) {
    case SeamChoice::automatic:
        return AppLocalization::string(QStringLiteral("long-image.seam-raw.automatic"), chinese());
    case SeamChoice::preserve:
        return AppLocalization::string(QStringLiteral("long-image.seam-raw.preserve"), chinese());
    case SeamChoice::manual:
        break;
    }
    return AppLocalization::string(QStringLiteral("long-image.seam-raw.manual"), chinese());
}

QString LongImageState::title(StitchMode mode)
{
    // The key carries the Chinese raw value.
    const QString key = QStringLiteral("long-image.mode.") + rawValue(mode);
    return AppLocalization::string(key);
}

QString LongImageState::title(SeamChoice choice)
{
    const QString key = QStringLiteral("long-image.seam-choice.") + rawValue(choice);
    return AppLocalization::string(key);
}

QString LongImageState::directionText(StitchMode mode)
{
    return AppLocalization::string(mode == StitchMode::vertical ? QStringLiteral("long-image.top-to-bottom")
                                                                : QStringLiteral("long-image.left-to-right"));
}

void LongImageState::load(const QStringList &paths)
{
    ++m_pendingInputLoads;
    m_imagePaths.clear();
    m_resultPath.reset();
    m_error.reset();
    m_importFeedback.reset();
    m_seamChoices.clear();
    m_seamOffsets.clear();
    Q_EMIT changed();
    const QString folder = paths.isEmpty() ? QString() : m_copies.ensure();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [paths, folder] {
            std::pair<QStringList, std::optional<ProcessingError>> copies;
            copies.second = PickedImageLoader::takeEach(paths, [&](const QString &path) {
                copies.first << PickedImageLoader::stageCopy(path, folder, QStringLiteral("long-image-input"));
            });
            return copies;
        },
        [this, requested = int(paths.size())](
            const ProcessingOutcome<std::pair<QStringList, std::optional<ProcessingError>>> &outcome) {
            const auto copies = outcome.valueOr({});
            m_imagePaths = copies.first;
            const MediaImportFeedback feedback {requested, int(copies.first.size())};
            if (feedback.message())
                m_importFeedback = feedback;
            m_error = copies.second;
            resetSeams();
            --m_pendingInputLoads;
            Q_EMIT changed();
        });
}

std::vector<LongImageSeamMode> LongImageState::seamModes() const
{
    std::vector<LongImageSeamMode> modes;
    for (size_t seam = 0; seam < m_seamChoices.size(); ++seam) {
        switch (m_seamChoices[seam]) {
        case SeamChoice::automatic:
            modes.push_back(LongImageSeamMode::automatic());
            break;
        case SeamChoice::preserve:
            modes.push_back(LongImageSeamMode::preserve());
            break;
        case SeamChoice::manual:
            modes.push_back(LongImageSeamMode::offset(int(std::trunc(m_seamOffsets[seam]))));
            break;
        }
    }
    return modes;
}

void LongImageState::stitch()
{
    if (m_imagePaths.isEmpty() || m_isProcessing)
        return;
    m_isProcessing = true;
    Q_EMIT changed();
    const QStringList paths = m_imagePaths;
    const std::vector<LongImageSeamMode> seams = seamModes();
    const LongImageLayout layout
        = m_stitchMode == StitchMode::vertical ? LongImageLayout::vertical : LongImageLayout::horizontal;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [paths, seams, layout] { return LongImageService(FileExportService::live()).stitch(paths, seams, layout); },
        [this](const ProcessingOutcome<QString> &outcome) {
            finishStitch(
                outcome.hasValue() ? std::optional(outcome.value()) : std::nullopt, processingFailure(outcome));
        });
}

void LongImageState::finishStitch(const std::optional<QString> &output, const std::optional<ProcessingError> &error)
{
    if (output) {
        // A result the history refuses is shown all the same.
        RunCompletion::complete(m_history, {*output}, QString::fromLatin1(toolID), RefusedRecordPolicy::keepSilently);
        m_resultPath = output;
    } else {
        m_error = error.value_or(ProcessingError(ProcessingError::Kind::unableToWrite));
    }
    m_isProcessing = false;
    Q_EMIT changed();
}

void LongImageState::setStitchMode(StitchMode mode)
{
    if (mode == m_stitchMode)
        return;
    m_stitchMode = mode;
    clearResult();
    Q_EMIT changed();
}

void LongImageState::setSeamChoice(int seam, SeamChoice choice)
{
    if (seam < 0 || size_t(seam) >= m_seamChoices.size() || m_seamChoices[size_t(seam)] == choice)
        return;
    m_seamChoices[size_t(seam)] = choice;
    clearResult();
    Q_EMIT changed();
}

void LongImageState::setSeamOffset(int seam, double pixels)
{
    if (seam < 0 || size_t(seam) >= m_seamOffsets.size() || m_seamOffsets[size_t(seam)] == pixels)
        return;
    m_seamOffsets[size_t(seam)] = pixels;
    clearResult();
    Q_EMIT changed();
}

void LongImageState::setAllAutomatic()
{
    const std::vector<SeamChoice> all(m_seamChoices.size(), SeamChoice::automatic);
    if (all == m_seamChoices)
        return;
    m_seamChoices = all;
    clearResult();
    Q_EMIT changed();
}

void LongImageState::setAllPreserved()
{
    const std::vector<SeamChoice> all(m_seamChoices.size(), SeamChoice::preserve);
    if (all == m_seamChoices)
        return;
    m_seamChoices = all;
    clearResult();
    Q_EMIT changed();
}

void LongImageState::cropStatusBars()
{
    const std::vector<SeamChoice> choices(m_seamChoices.size(), SeamChoice::manual);
    const std::vector<double> offsets(m_seamOffsets.size(), 120);
    if (choices == m_seamChoices && offsets == m_seamOffsets)
        return;
    m_seamChoices = choices;
    m_seamOffsets = offsets;
    clearResult();
    Q_EMIT changed();
}

void LongImageState::moveUp(int index)
{
    if (index <= 0 || index >= m_imagePaths.size())
        return;
    m_imagePaths.swapItemsAt(index, index - 1);
    Q_EMIT changed();
}

void LongImageState::moveDown(int index)
{
    if (index < 0 || index + 1 >= m_imagePaths.size())
        return;
    m_imagePaths.swapItemsAt(index, index + 1);
    Q_EMIT changed();
}

void LongImageState::remove(int index)
{
    if (index < 0 || index >= m_imagePaths.size())
        return;
    m_imagePaths.removeAt(index);
    const bool hadSeams = !m_seamChoices.empty();
    resetSeams();
    // Shorter seam lists are a seam change; removing the only picture changes none.
    if (hadSeams)
        clearResult();
    Q_EMIT changed();
}

void LongImageState::dismissError()
{
    m_error.reset();
    Q_EMIT changed();
}

void LongImageState::resetSeams()
{
    const size_t seams = m_imagePaths.size() < 2 ? 0 : size_t(m_imagePaths.size() - 1);
    m_seamChoices.assign(seams, SeamChoice::automatic);
    m_seamOffsets.assign(seams, 0);
}

void LongImageState::clearResult()
{
    m_resultPath.reset();
}

#include "moc_LongImageState.cpp"
