#include "features/documents/scancorrect/MacDocumentScanCorrectionView.h"

#include <QFileInfo>
#include <QPushButton>

#include "core/localization/AppLocalization.h"
#include "core/models/DocumentFilterMode.h"
#include "platform/ui/FileDialogs.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolButtonStyle.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/mactasks/MacCorrectionTaskModel.h"

namespace {

BatchTaskView::Setup scanCorrectionSetup(MacCorrectionTaskModel &model)
{
    BatchTaskView::Setup setup;
    setup.name = QStringLiteral("mac-scancorrect");
    setup.windowTitleKey = QStringLiteral("tool.scan-correct.title");
    setup.hero = {{QStringLiteral("tool.scan-correct.title"), BatchTaskView::titleFont(), AppTheme::ink()},
        {QStringLiteral("mac-scancorrect.hero.subtitle"), ComponentFont::subheadline(), AppTheme::mutedInk()},
        {QStringLiteral("mac-scancorrect.resolution.limit"), ComponentFont::footnote(), AppTheme::mutedInk()}};
    setup.pickerKey = QStringLiteral("mac-scancorrect.filter");
    for (DocumentFilterMode mode : DocumentFilterModes::allCases)
        setup.segments.append(
            {int(mode), QStringLiteral("mac-scancorrect.filter.") + DocumentFilterModes::rawValue(mode),
                DocumentFilterModes::title(mode), DocumentFilterModes::title(mode)});
    setup.selectedSegment = [&model] { return int(model.filterMode()); };
    setup.chooseSegment = [&model](int id) { model.setFilterMode(static_cast<DocumentFilterMode>(id)); };
    setup.startRun = [&model] { model.startRun(); };
    setup.filePatterns
        = QStringLiteral(" (*.png *.jpg *.jpeg *.bmp *.gif *.webp *.tif *.tiff *.PNG *.JPG *.JPEG *.TIF *.TIFF)");
    setup.acceptsImageDrags = true;
    setup.dropSymbol = QStringLiteral("photo.stack");
    setup.runSymbol = QStringLiteral("doc.viewfinder");
    setup.look = {QMargins(24, 24, 24, 24), 18, 14, 12, QStringLiteral("5px 8px"), 170, AppTheme::teal()};
    return setup;
}

} // namespace

MacDocumentScanCorrectionView::MacDocumentScanCorrectionView(
    MacCorrectionTaskModel &model, ProcessingHistoryStore *history, QWidget *parent)
    : BatchTaskView(model, history, scanCorrectionSetup(model), parent)
    , m_correctionModel(model)
{
    m_folder = ToolButtonStyle::bordered(
        QStringLiteral("mac-scancorrect.output"), QString(), AppTheme::ink(), controlCard(), QStringLiteral("folder"));
    connect(m_folder, &QPushButton::clicked, this, &MacDocumentScanCorrectionView::chooseFolder);
    addToolControl(m_folder);

    connect(&model, &BatchTaskModel::runningChanged, this, &MacDocumentScanCorrectionView::refreshFolder);
    connect(&model, &BatchTaskModel::stateChanged, this, &MacDocumentScanCorrectionView::refreshFolder);
    refreshFolder();
}

void MacDocumentScanCorrectionView::chooseFolder()
{
    if (m_showDirectoryImporter)
        return;
    m_showDirectoryImporter = true;
    FileDialogs::chooseFolder(this, AppLocalization::string(QStringLiteral("mac-scancorrect.output.choose")),
        [guard = QPointer<MacDocumentScanCorrectionView>(this)](const std::optional<QString> &folder) {
            if (!guard)
                return;
            guard->m_showDirectoryImporter = false;
            if (folder)
                guard->m_correctionModel.selectOutputDirectory(folder);
        });
}

void MacDocumentScanCorrectionView::refreshFolder()
{
    const std::optional<QString> &folder = m_correctionModel.outputDirectory();
    m_folder->setText(folder ? AppLocalization::format(
                          QStringLiteral("mac-scancorrect.output.dir.format"), {QFileInfo(*folder).fileName()})
                             : AppLocalization::string(QStringLiteral("mac-scancorrect.output.app")));
    m_folder->setEnabled(!m_correctionModel.isRunning());
}

#include "moc_MacDocumentScanCorrectionView.cpp"
