#include "app/AppTools.h"

#include "app/AppTaskModels.h"
#include "features/conversion/archive/ArchiveRegistration.h"
#include "features/conversion/batchrename/BatchRenameRegistration.h"
#include "features/conversion/filehash/FileHashRegistration.h"
#include "features/conversion/filesplitter/FileSplitterMergerRegistration.h"
#include "features/conversion/imagecompression/ImageCompressionRegistration.h"
#include "features/conversion/imageformat/ImageFormatConversionRegistration.h"
#include "features/conversion/localtransfer/LocalTransferRegistration.h"
#include "features/conversion/qrcode/QRCodeRegistration.h"
#include "features/conversion/textdiff/TextDiffRegistration.h"
#include "features/conversion/textencoding/TextEncodingConverterRegistration.h"
#include "features/conversion/videoslimming/MacVideoSlimmingRegistration.h"
#include "features/conversion/videotoaudio/VideoToAudioRegistration.h"
#include "features/documents/imagestopdf/ImageToPDFRegistration.h"
#include "features/documents/pdfcompression/PDFCompressionRegistration.h"
#include "features/documents/pdfmergesplit/PDFMergeSplitRegistration.h"
#include "features/documents/pdfpageorganizer/PDFPageOrganizerRegistration.h"
#include "features/documents/pdfpassword/PDFPasswordRegistration.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkRegistration.h"
#include "features/documents/pdftoimages/PDFToImagesRegistration.h"
#include "features/documents/scan/ScanAndOCRToolRegistration.h"
#include "features/documents/scancorrect/MacDocumentScanCorrectionRegistration.h"
#include "features/enhancement/annotation/ImageAnnotationRegistration.h"
#include "features/enhancement/appicon/AppIconGeneratorRegistration.h"
#include "features/enhancement/backgroundreplacement/BackgroundReplacementRegistration.h"
#include "features/enhancement/collage/CollageRegistration.h"
#include "features/enhancement/gridslice/GridSliceRegistration.h"
#include "features/enhancement/imageenhance/ImageEnhancementRegistration.h"
#include "features/enhancement/imageresize/ImageResizeRegistration.h"
#include "features/enhancement/imagewatermark/ImageWatermarkPrivacyRegistration.h"
#include "features/enhancement/livephoto/LivePhotoToolRegistration.h"
#include "features/enhancement/longimage/LongImageRegistration.h"
#include "features/enhancement/portraitstudio/PortraitStudioRegistration.h"
#include "features/enhancement/privacyredaction/PrivacyRedactionRegistration.h"
#include "features/enhancement/smarterase/SmartEraseRegistration.h"
#include "features/enhancement/videotogif/VideoToGIFRegistration.h"
#include "features/health/HealthLogRegistration.h"
#include "features/organization/appuninstaller/MacAppUninstallerRegistration.h"
#include "features/organization/duplicates/DiskDuplicateFinderRegistration.h"
#include "features/organization/junkcleaner/MacJunkCleanerRegistration.h"
#include "features/organization/largefiles/LargeFileDiscoveryRegistration.h"
#include "features/organization/photolibraryoverview/PhotoLibraryOverviewRegistration.h"
#include "features/organization/photoreview/PhotoReviewRegistration.h"
#include "features/organization/startupitems/MacStartupItemsRegistration.h"
#include "features/organization/systemmonitor/MacSystemMonitorRegistration.h"
#include "features/organization/systemtweaks/MacSystemTweaksRegistration.h"
#include "shared/ToolRegistry.h"

namespace AppTools {

void install()
{
    static const bool installed = [] {
        ToolRegistry &registry = ToolRegistry::shared();
        ArchiveRegistration::add(registry);
        BatchRenameRegistration::add(registry);
        FileHashRegistration::add(registry);
        FileSplitterMergerRegistration::add(registry);
        ImageCompressionRegistration::add(registry);
        ImageFormatConversionRegistration::add(registry);
        LocalTransferRegistration::add(registry);
        QRCodeRegistration::add(registry);
        TextDiffRegistration::add(registry);
        TextEncodingConverterRegistration::add(registry);
        MacVideoSlimmingRegistration::add(registry, AppTaskModels::video);
        VideoToAudioRegistration::add(registry);
        ImageToPDFRegistration::add(registry);
        PDFCompressionRegistration::add(registry);
        PDFMergeSplitRegistration::add(registry);
        PDFPageOrganizerRegistration::add(registry);
        PDFPasswordRegistration::add(registry);
        PDFSignatureWatermarkRegistration::add(registry);
        PDFToImagesRegistration::add(registry);
        ScanAndOCRToolRegistration::add(registry);
        MacDocumentScanCorrectionRegistration::add(registry);
        ImageAnnotationRegistration::add(registry);
        AppIconGeneratorRegistration::add(registry);
        BackgroundReplacementRegistration::add(registry);
        CollageRegistration::add(registry);
        GridSliceRegistration::add(registry);
        ImageEnhancementRegistration::add(registry);
        ImageResizeRegistration::add(registry);
        ImageWatermarkPrivacyRegistration::add(registry);
        LivePhotoToolRegistration::add(registry);
        LongImageRegistration::add(registry);
        PortraitStudioRegistration::add(registry);
        PrivacyRedactionRegistration::add(registry);
        SmartEraseRegistration::add(registry);
        VideoToGIFRegistration::add(registry);
        HealthLogRegistration::add(registry);
        MacAppUninstallerRegistration::add(registry);
        DiskDuplicateFinderRegistration::add(registry);
        MacJunkCleanerRegistration::add(registry);
        LargeFileDiscoveryRegistration::add(registry);
        PhotoLibraryOverviewRegistration::add(registry);
        PhotoReviewRegistration::add(registry);
        MacStartupItemsRegistration::add(registry);
        MacSystemMonitorRegistration::add(registry);
        MacSystemTweaksRegistration::add(registry);
        return true;
    }();
    (void)installed;
}

} // namespace AppTools
