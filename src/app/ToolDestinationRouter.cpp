#include "app/ToolDestinationRouter.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "app/AppTaskModels.h"
#include "core/analytics/UsageAnalyticsService.h"
#include "core/localization/AppLocalization.h"
#include "core/models/ToolDefinition.h"
#include "features/conversion/archive/ArchiveView.h"
#include "features/conversion/batchrename/BatchRenameView.h"
#include "features/conversion/localtransfer/LocalTransferView.h"
#include "features/conversion/filehash/FileHashView.h"
#include "features/conversion/textencoding/TextEncodingConverterView.h"
#include "features/conversion/imagecompression/ImageCompressionView.h"
#include "features/conversion/imageformat/ImageFormatConversionView.h"
#include "features/conversion/videoslimming/MacVideoSlimmingView.h"
#include "features/documents/scancorrect/MacDocumentScanCorrectionView.h"
#include "features/conversion/videotoaudio/VideoToAudioView.h"
#include "features/conversion/qrcode/QRCodeView.h"
#include "features/conversion/filesplitter/FileSplitterMergerView.h"
#include "features/conversion/textdiff/TextDiffView.h"
#include "features/documents/imagestopdf/ImageToPDFView.h"
#include "features/documents/pdfcompression/PDFCompressionView.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitView.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerView.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkView.h"
#include "features/documents/pdfpassword/PDFPasswordView.h"
#include "features/documents/pdftoimages/PDFToImagesView.h"
#include "features/documents/scan/ScanAndOCRToolView.h"
#include "features/enhancement/annotation/ImageAnnotationView.h"
#include "features/enhancement/appicon/AppIconGeneratorView.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementView.h"
#include "features/enhancement/gridslice/GridSliceView.h"
#include "features/enhancement/imageenhance/ImageEnhancementView.h"
#include "features/enhancement/imageresize/ImageResizeView.h"
#include "features/enhancement/imagewatermark/ImageWatermarkPrivacyView.h"
#include "features/enhancement/smarterase/SmartEraseView.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionView.h"
#include "features/enhancement/collage/CollageView.h"
#include "features/enhancement/livephoto/LivePhotoToolView.h"
#include "features/enhancement/longimage/LongImageView.h"
#include "features/enhancement/portraitstudio/PortraitStudioView.h"
#include "features/enhancement/videotogif/VideoToGIFView.h"
#include "features/health/HealthLogView.h"
#include "features/home/ScreenHeader.h"
#include "features/organization/appuninstaller/MacAppUninstallerView.h"
#include "features/organization/duplicates/DiskDuplicateFinderView.h"
#include "features/organization/largefiles/LargeFileDiscoveryView.h"
#include "features/organization/junkcleaner/MacJunkCleanerView.h"
#include "features/organization/systemmonitor/MacSystemMonitorView.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewView.h"
#include "features/organization/startupitems/MacStartupItemsView.h"
#include "features/organization/systemtweaks/MacSystemTweaksView.h"
#include "features/organization/photoreview/BlurPhotoReviewView.h"
#include "features/organization/photoreview/BurstPhotoReviewView.h"
#include "features/organization/photoreview/HighResolutionPhotoView.h"
#include "features/organization/photoreview/ScreenshotReviewView.h"
#include "features/organization/photoreview/SimilarPhotoReviewView.h"
#include "features/settings/AppSettingsView.h"
#include "shared/AppTheme.h"
#include "shared/mactasks/MacTaskCoordinator.h"

namespace ToolDestinationRouter {

namespace {

bool isScanAlias(const QString &toolID)
{
    return toolID == QLatin1String("scan-photo") || toolID == QLatin1String("scan-id");
}

// Records a tool-open event every time its screen is shown.
class OpenEventRecorder final : public QObject
{
public:
    OpenEventRecorder(QString toolID, QObject *parent)
        : QObject(parent)
        , m_toolID(std::move(toolID))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched == parent())
            UsageAnalyticsService::shared().record(UsageAnalyticsKind::toolOpen, m_toolID);
        return false;
    }

private:
    QString m_toolID;
};

// Tools with a screen of their own; nullptr for the others.
QWidget *toolScreen(const QString &toolID, ProcessingHistoryStore &history, QWidget *parent)
{
    if (toolID == QLatin1String("pdf-compress"))
        return new PDFCompressionView(history, parent);
    if (toolID == QLatin1String("image-format"))
        return new ImageFormatConversionView(history, parent);
    if (toolID == QLatin1String("image-compress"))
        return new ImageCompressionView(history, parent);
    if (toolID == QLatin1String("pdf-to-images"))
        return new PDFToImagesView(history, parent);
    if (toolID == PDFMergeSplitView::toolID())
        return new PDFMergeSplitView(history, parent);
    if (toolID == PDFPageOrganizerView::toolID())
        return new PDFPageOrganizerView(history, parent);
    if (toolID == PDFSignatureWatermarkView::toolID())
        return new PDFSignatureWatermarkView(history, parent);
    if (toolID == QLatin1String("image-to-pdf"))
        return new ImageToPDFView(history, parent);
    if (toolID == QLatin1String("pdf-password"))
        return new PDFPasswordView(history, parent);
    if (toolID == QLatin1String("scan-ocr"))
        return new ScanAndOCRToolView(IDScanMode::document, history, parent);
    if (toolID == QLatin1String("scan-id"))
        return new ScanAndOCRToolView(IDScanMode::idDocument, history, parent);
    if (toolID == QLatin1String("file-hash"))
        return new FileHashView(parent);
    if (toolID == TextEncodingConverterView::toolID)
        return new TextEncodingConverterView(history, parent);
    if (toolID == QLatin1String("zip-tool"))
        return new ArchiveView(history, parent);
    if (toolID == QLatin1String("batch-rename"))
        return new BatchRenameView(history, parent);
    if (toolID == QLatin1String("privacy-redaction"))
        return new PrivacyRedactionView(history, std::nullopt, parent);
    if (toolID == QLatin1String("mac-junk-cleaner"))
        return new MacJunkCleanerView(parent);
    if (toolID == QLatin1String("mac-app-uninstaller"))
        return new MacAppUninstallerView(parent);
    if (toolID == QLatin1String("mac-system-tweaks"))
        return new MacSystemTweaksView(parent);
    if (toolID == QLatin1String("mac-startup-items"))
        return new MacStartupItemsView(parent);
    if (toolID == QLatin1String("mac-system-monitor"))
        return new MacSystemMonitorView(parent);
    if (toolID == QLatin1String("scan-correct"))
        return new MacDocumentScanCorrectionView(MacTaskCoordinator::shared().correction(), &history, parent);
    if (toolID == QLatin1String("video-slimming"))
        return new MacVideoSlimmingView(AppTaskModels::video(), &history, parent);
    if (toolID == QLatin1String("video-to-audio"))
        return new VideoToAudioView(history, parent);
    if (toolID == QLatin1String(FileSplitterMergerModel::toolID))
        return new FileSplitterMergerView(history, parent);
    if (toolID == QLatin1String(TextDiffView::toolID))
        return new TextDiffView(parent);
    if (toolID == QLatin1String("qr-code"))
        return new QRCodeView(CodeToolMode::qrCode, history, parent);
    if (toolID == QLatin1String("barcode-generator"))
        return new QRCodeView(CodeToolMode::barcode, history, parent);
    if (toolID == QLatin1String(VideoToGIFView::toolID))
        return new VideoToGIFView(history, parent);
    if (toolID == QLatin1String(LivePhotoToolView::toolID))
        return new LivePhotoToolView(history, parent);
    if (toolID == QLatin1String("long-image"))
        return new LongImageView(history, parent);
    if (toolID == QLatin1String("collage"))
        return new CollageView(history, parent);
    if (toolID == QLatin1String("background-replacement") || toolID == QLatin1String("image-background-removal"))
        return new BackgroundReplacementView(history, std::nullopt, parent);
    if (toolID == QLatin1String("local-transfer"))
        return new LocalTransferView(parent);
    if (toolID == QLatin1String("smart-erase"))
        return new SmartEraseView(history, parent);
    if (toolID == QLatin1String(PhotoLibraryOverviewView::toolID))
        return new PhotoLibraryOverviewView(parent);
    if (toolID == QLatin1String("image-resize"))
        return new ImageResizeView(history, parent);
    if (toolID == PortraitStudioView::toolID)
        return new PortraitStudioView(history, parent);
    if (toolID == QLatin1String("image-enhance"))
        return new ImageEnhancementView(history, parent);
    if (toolID == ImageWatermarkPrivacyView::toolID)
        return new ImageWatermarkPrivacyView(history, parent);
    if (toolID == GridSliceView::toolID)
        return new GridSliceView(history, parent);
    if (toolID == ImageAnnotationView::toolID)
        return new ImageAnnotationView(history, std::nullopt, {}, parent);
    if (toolID == AppIconGeneratorView::toolID)
        return new AppIconGeneratorView(history, {}, parent);
    if (toolID == QLatin1String(BlurPhotoReviewView::toolID))
        return new BlurPhotoReviewView(parent);
    if (toolID == QLatin1String(BurstPhotoReviewView::toolID))
        return new BurstPhotoReviewView(parent);
    if (toolID == QLatin1String(SimilarPhotoReviewView::toolID))
        return new SimilarPhotoReviewView(parent);
    if (toolID == DiskDuplicateFinderView::toolID)
        return new DiskDuplicateFinderView(parent);
    if (toolID == LargeFileDiscoveryView::toolID)
        return new LargeFileDiscoveryView(parent);
    if (toolID == QLatin1String(HighResolutionPhotoView::toolID))
        return new HighResolutionPhotoView(parent);
    if (toolID == QLatin1String(ScreenshotReviewView::toolID))
        return new ScreenshotReviewView(parent);
    if (toolID == QLatin1String(HealthLogView::toolID))
        return new HealthLogView(parent);
    return nullptr;
}

QWidget *content(const QString &toolID, ProcessingHistoryStore *history, QWidget *parent)
{
    if (!isSupported(toolID))
        return new NoticeView(QStringLiteral("wrench.and.screwdriver"),
            AppLocalization::string(QStringLiteral("tool.unavailable-on-platform")), parent);
    if (toolID == QLatin1String("settings"))
        return new AppSettingsView(parent);
    if (toolID == QLatin1String("recent"))
        return pendingScreen(AppLocalization::string(QStringLiteral("recent.title")), QString(),
            QStringLiteral("clock.arrow.circlepath"), AppTheme::iconGradient(QStringLiteral("recent"), {}), parent);
    if (history) {
        if (QWidget *screen = toolScreen(toolID, *history, parent))
            return screen;
    }
    if (const auto tool = ToolDefinition::lookup(toolID))
        return pendingScreen(tool->title(), tool->subtitle(), tool->systemImage,
            AppTheme::iconGradient(tool->id, tool->category), parent);
    // Supported without a screen of its own.
    return new NoticeView(QStringLiteral("wrench.and.screwdriver"),
        AppLocalization::string(QStringLiteral("common.coming-soon")), parent);
}

} // namespace

bool isSupported(const QString &toolID)
{
    if (toolID == QLatin1String("settings") || toolID == QLatin1String("recent") || isScanAlias(toolID))
        return true;
    const auto tool = ToolDefinition::lookup(toolID);
    return tool && tool->isAvailable;
}

std::optional<QString> analyticsToolID(const QString &toolID)
{
    if (const auto tool = ToolDefinition::lookup(toolID))
        return tool->id;
    if (isScanAlias(toolID))
        return QStringLiteral("scan-ocr");
    return std::nullopt;
}

std::optional<QString> openEventToolID(const QString &toolID)
{
    if (isScanAlias(toolID))
        return QStringLiteral("scan-ocr");
    if (const auto tool = ToolDefinition::lookup(toolID))
        return tool->id;
    return std::nullopt;
}

QWidget *destination(const QString &toolID, ProcessingHistoryStore *history, QWidget *parent)
{
    QWidget *screen = content(toolID, history, parent);
    screen->setObjectName(QStringLiteral("tool-screen"));
    const auto usageID = analyticsToolID(toolID);
    screen->setProperty("analyticsToolID", usageID ? QVariant(*usageID) : QVariant());
    if (const auto openID = openEventToolID(toolID))
        screen->installEventFilter(new OpenEventRecorder(*openID, screen));
    return screen;
}

} // namespace ToolDestinationRouter
