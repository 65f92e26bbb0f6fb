/*
 * Shapes the generic batch screen for video slimming with a Setup of keys, segments and callbacks,
 * and adds a mute checkbox of its own. Choices go to the task model through its setters, and the
 * model's change signals refresh the checkbox, so the settings live in the model alone.
 */
#include "features/conversion/videoslimming/MacVideoSlimmingView.h"

#include <QCheckBox>

#include "core/localization/AppLocalization.h"
#include "features/conversion/videoslimming/MacVideoTaskModel.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolSurfaceCard.h"

namespace {

// The labels of the quality segments.
QString segmentLabel(VideoSlimmingQuality quality)
{
    switch (quality) {
    case VideoSlimmingQuality::compact:
        return AppLocalization::string(QStringLiteral("省空间"));
    case VideoSlimmingQuality::standard:
        return AppLocalization::string(QStringLiteral("推荐"));
    case VideoSlimmingQuality::high:
        return AppLocalization::string(QStringLiteral("清晰"));
    }
    return {};
}

// The callbacks run after this function has returned and hold the model by reference, so the model
// must live as long as the setup is in use.
BatchTaskView::Setup videoSlimmingSetup(MacVideoTaskModel &model)
{
    BatchTaskView::Setup setup;
    setup.name = QStringLiteral("mac-videoslim");
    setup.windowTitleKey = QStringLiteral("mac-videoslim.nav");
    setup.hero = {{QStringLiteral("mac-videoslim.hero.title"), BatchTaskView::titleFont(), AppTheme::ink(), false},
        {QStringLiteral("mac-videoslim.hero.subtitle"), ComponentFont::subheadline(), AppTheme::mutedInk(), true}};
    setup.pickerKey = QStringLiteral("mac-videoslim.picker.quality");
    // A segment's id is the integer value of its quality, which lets the two selection callbacks
    // below convert with a plain cast in either direction.
    for (VideoSlimmingQuality quality : VideoSlimmingQualities::allCases())
        setup.segments.append(
            {int(quality), QStringLiteral("mac-videoslim.quality.") + VideoSlimmingQualities::rawValue(quality),
                segmentLabel(quality), segmentLabel(quality)});
    setup.selectedSegment = [&model] { return int(model.quality()); };
    setup.chooseSegment = [&model](int id) { model.setQuality(static_cast<VideoSlimmingQuality>(id)); };
    setup.startRun = [&model] { model.startRun(); };
    // Names the same three extensions as MacVideoBatchSlimmer::allowedExtensions, so a new format
    // has to be added in both places.
    setup.filePatterns = QStringLiteral(" (*.mp4 *.mov *.m4v *.MP4 *.MOV *.M4V)");
    setup.toolControlLeads = true;
    setup.dropSymbol = QStringLiteral("arrow.down.doc.on.clipboard");
    setup.runSymbol = QStringLiteral("film.stack");
    setup.look = {QMargins(28, 20, 28, 28), 20, 12, 10, QStringLiteral("5px 12px"), 150, AppTheme::ink()};
    return setup;
}

} // namespace

// The base class is constructed before m_videoModel is bound, so the setup has to be made from the
// parameter.
MacVideoSlimmingView::MacVideoSlimmingView(MacVideoTaskModel &model, ProcessingHistoryStore *history, QWidget *parent)
    : BatchTaskView(model, history, videoSlimmingSetup(model), parent)
    , m_videoModel(model)
{
    m_mute = new QCheckBox(AppLocalization::string(QStringLiteral("mac-videoslim.mute")), controlCard());
    m_mute->setObjectName(QStringLiteral("mac-videoslim.mute"));
    m_mute->setFont(ComponentFont::subheadline());
    m_mute->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked { background: %1; border-radius: 3px; }")
                              .arg(AppTheme::teal().name()));
    connect(m_mute, &QCheckBox::toggled, this, [this](bool muted) { m_videoModel.setMuted(muted); });
    addToolControl(m_mute);

    connect(&model, &BatchTaskModel::runningChanged, this, &MacVideoSlimmingView::refreshMute);
    connect(&model, &BatchTaskModel::stateChanged, this, &MacVideoSlimmingView::refreshMute);
    // The model may already be muted or running when the screen opens.
    refreshMute();
}

void MacVideoSlimmingView::refreshMute()
{
    {
        // Keeps toggled silent while the model's value is written into the box, so a refresh does
        // not call setMuted again.
        const QSignalBlocker blockMute(m_mute);
        m_mute->setChecked(m_videoModel.isMuted());
    }
    // A run copies the setting when it starts, so a change during the run could not reach that
    // batch.
    m_mute->setEnabled(!m_videoModel.isRunning());
}

#include "moc_MacVideoSlimmingView.cpp"
