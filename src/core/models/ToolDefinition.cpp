/*
 * Builds two lists of tools from constant tables and finds a tool by identifier. A table row
 * becomes a full definition whose text keys are derived from its identifier. The current list
 * follows its table row by row; the earlier one is assembled from an ordered list of identifiers,
 * taking each row from the current list where it has one and from a small extra table otherwise.
 * Both are built once, on first use, and building the earlier one builds the current one if
 * needed. Definitions hold keys rather than texts, so titles are looked up on each call.
 */
#include "core/models/ToolDefinition.h"

#include "core/localization/AppLocalization.h"

namespace {

struct ToolRow
{
    const char *id;
    const char *symbol;
    ToolCategory category;
    const char *image;
    int columns;
    int rows;
    int index;
};

ToolDefinition make(const ToolRow &row)
{
    const QString id = QLatin1String(row.id);
    ToolDefinition tool;
    tool.id = id;
    // The keys of this tool do not follow the pattern below, so they are spelled out; without this
    // branch it would ask for "tool.scan-id.title".
    if (id == QLatin1String("scan-id")) {
        tool.titleKey = QStringLiteral("scan.id.mac.title");
        tool.subtitleKey = QStringLiteral("scan.id.mac.subtitle");
    } else {
        // "zip-tool" gets "tool.zip-tool.title" and "tool.zip-tool.subtitle", so a new row also
        // needs texts under keys of that form.
        tool.titleKey = QStringLiteral("tool.%1.title").arg(id);
        tool.subtitleKey = QStringLiteral("tool.%1.subtitle").arg(id);
    }
    tool.systemImage = QLatin1String(row.symbol);
    tool.category = row.category;
    tool.isAvailable = true;
    // The index counts cells from 0: 3, 2, 4 for "portrait-retouch" is column 4 % 3 = 1 and row 4
    // / 3 = 1, the middle cell of the second row.
    tool.artwork = {QLatin1String(row.image), row.columns, row.rows, row.index};
    return tool;
}

constexpr auto D = ToolCategory::documents;
constexpr auto E = ToolCategory::enhancement;
constexpr auto O = ToolCategory::organization;
constexpr auto C = ToolCategory::conversion;

// Row order is the order of the list macRelease() returns. Identifiers must be unique, because
// find() stops at the first match. Tools may share a sheet and even a cell: "image-enhance" and
// "app-icon-generator" both use cell 0 of "ToolArtImageSuite".
constexpr ToolRow macRows[] = {
    {"scan-ocr", "doc.text.viewfinder", D, "ToolArtScanOCR", 1, 1, 0},
    {"scan-id", "person.text.rectangle", D, "ToolArtScanID", 1, 1, 0},
    {"scan-correct", "doc.viewfinder", D, "ToolArtScanCorrect", 1, 1, 0},
    {"image-to-pdf", "photo.on.rectangle.angled", D, "ToolArtImageToPDF", 1, 1, 0},
    {"pdf-merge-split", "doc.on.doc", D, "ToolArtPDFMergeSplit", 1, 1, 0},
    {"pdf-to-images", "photo.on.rectangle.angled", D, "ToolArtPDFToImages", 1, 1, 0},
    {"pdf-compress", "arrow.down.right.and.arrow.up.left", D, "ToolArtPDFCompress", 1, 1, 0},
    {"pdf-page-organizer", "rectangle.3.group", D, "ToolArtPDFOrganizer", 1, 1, 0},
    {"pdf-signature-watermark", "signature", D, "ToolArtPDFSignature", 1, 1, 0},
    {"pdf-password", "lock.document", D, "ToolArtPDFPassword", 1, 1, 0},
    {"portrait-retouch", "person.crop.circle.badge.checkmark", E, "ToolArtImageEditingSuite", 3, 2, 4},
    {"background-replacement", "person.crop.rectangle.fill", E, "ToolArtBackgroundReplacement", 1, 1, 0},
    {"smart-erase", "eraser.line.dashed", E, "ToolArtImageEditingSuite", 3, 2, 1},
    {"long-image", "rectangle.split.3x1", E, "ToolArtImageSuite", 3, 3, 4},
    {"image-compress", "arrow.down.right.and.arrow.up.left", E, "ToolArtImageSuite", 3, 3, 2},
    {"image-resize", "crop", E, "ToolArtImageSuite", 3, 3, 1},
    {"image-format", "arrow.triangle.2.circlepath", E, "ToolArtImageSuite", 3, 3, 3},
    {"image-enhance", "slider.horizontal.3", E, "ToolArtImageSuite", 3, 3, 0},
    {"grid-slice", "square.grid.3x3", E, "ToolArtImageSuite", 3, 3, 7},
    {"collage", "square.grid.2x2", E, "ToolArtImageEditingSuite", 3, 2, 2},
    {"image-watermark-privacy", "eye.slash", E, "ToolArtImageSuite", 3, 3, 5},
    {"privacy-redaction", "eye.slash", E, "ToolArtImageSuite", 3, 3, 8},
    {"image-annotation", "pencil.and.outline", E, "ToolArtImageEditingSuite", 3, 2, 0},
    {"app-icon-generator", "app.badge.checkmark", E, "ToolArtImageSuite", 3, 3, 0},
    {"video-slimming", "video.badge.checkmark", E, "ToolArtImageEditingSuite", 3, 2, 3},
    {"video-to-gif", "play.rectangle.on.rectangle", E, "ToolArtImageEditingSuite", 3, 2, 5},
    {"video-to-audio", "waveform.badge.plus", E, "ToolArtVideoToAudio", 1, 1, 0},
    {"mac-system-monitor", "gauge.with.dots.needle.bottom.50percent", O, "ToolArtMacSystemMonitor", 1, 1, 0},
    {"large-file-discovery", "internaldrive.fill", O, "ToolArtLibraryFileSuite", 3, 3, 4},
    {"disk-duplicate-finder", "doc.on.doc.fill", O, "ToolArtDiskDuplicateFinder", 1, 1, 0},
    {"similar-photos", "photo.on.rectangle.angled", O, "ToolArtLibraryFileSuite", 3, 3, 0},
    {"high-resolution-photos", "externaldrive", O, "ToolArtLibraryFileSuite", 3, 3, 1},
    {"screenshot-review", "camera.viewfinder", O, "ToolArtLibraryFileSuite", 3, 3, 2},
    {"batch-rename", "pencil.line", C, "ToolArtLibraryFileSuite", 3, 3, 7},
    {"zip-tool", "archivebox", C, "ToolArtLibraryFileSuite", 3, 3, 5},
    {"local-transfer", "wifi.circle", C, "ToolArtLocalTransfer", 1, 1, 0},
    {"file-hash", "checkmark.shield", C, "ToolArtLibraryFileSuite", 3, 3, 8},
    {"text-encoding", "doc.plaintext", C, "ToolArtTextEncoding", 1, 1, 0},
    {"text-diff", "arrow.left.and.right.text.vertical", C, "ToolArtTextDiff", 1, 1, 0},
    {"qr-code", "qrcode", C, "ToolArtLibraryFileSuite", 3, 3, 6},
    {"file-splitter-merger", "scissors", C, "ToolArtFileSplitterMerger", 1, 1, 0},
    {"blood-pressure", "waveform.path.ecg", C, "ToolArtHealthUtilities", 1, 1, 0},
    {"mac-junk-cleaner", "trash.circle.fill", O, "ToolArtMacJunkCleaner", 1, 1, 0},
    {"mac-app-uninstaller", "trash.square.fill", O, "ToolArtMacAppUninstaller", 1, 1, 0},
    {"mac-startup-items", "bolt.horizontal.circle.fill", O, "ToolArtMacStartupItems", 1, 1, 0},
    {"mac-system-tweaks", "slider.horizontal.3", O, "ToolArtMacSystemTweaks", 1, 1, 0},
};

// Rows of the earlier catalogue that differ from, or are missing in, the current one.
constexpr ToolRow firstReleaseOnlyRows[] = {
    {"live-photo", "livephoto", E, "ToolArtImageEditingSuite", 3, 2, 5},
    {"photo-library-overview", "photo.stack", O, "ToolArtLibraryFileSuite", 3, 3, 3},
    {"blur-photo-review", "photo.badge.magnifyingglass", O, "ToolArtAlbumReviewSuite", 2, 1, 0},
    {"burst-photo-review", "rectangle.stack.badge.play", O, "ToolArtAlbumReviewSuite", 2, 1, 1},
};

// Sets the order of the earlier list. Each identifier needs a row in macRows or
// firstReleaseOnlyRows; one found in neither is left out silently.
constexpr const char *firstReleaseOrder[] = {
    "scan-ocr",
    "image-to-pdf",
    "pdf-merge-split",
    "pdf-to-images",
    "pdf-compress",
    "pdf-page-organizer",
    "pdf-signature-watermark",
    "pdf-password",
    "portrait-retouch",
    "background-replacement",
    "smart-erase",
    "long-image",
    "image-compress",
    "image-resize",
    "image-format",
    "image-enhance",
    "grid-slice",
    "collage",
    "image-annotation",
    "image-watermark-privacy",
    "privacy-redaction",
    "video-slimming",
    "live-photo",
    "photo-library-overview",
    "similar-photos",
    "high-resolution-photos",
    "screenshot-review",
    "blur-photo-review",
    "burst-photo-review",
    "blood-pressure",
    "zip-tool",
    "qr-code",
    "batch-rename",
    "file-hash",
    "text-encoding",
    "video-to-audio",
    "file-splitter-merger",
    "local-transfer",
};

// The pointer refers into `list` and is good only while that list lives unchanged, which holds for
// the two static lists searched here. Null when nothing matches.
const ToolDefinition *find(const QList<ToolDefinition> &list, const QString &id)
{
    for (const ToolDefinition &tool : list) {
        if (tool.id == id)
            return &tool;
    }
    return nullptr;
}

} // namespace

QString ToolDefinition::title() const
{
    return AppLocalization::string(titleKey);
}

QString ToolDefinition::subtitle() const
{
    return AppLocalization::string(subtitleKey);
}

const QList<ToolDefinition> &ToolDefinition::macRelease()
{
    // A static local is initialised once even when several threads arrive together; later calls
    // return the same list.
    static const QList<ToolDefinition> list = [] {
        QList<ToolDefinition> rows;
        for (const ToolRow &row : macRows)
            rows.append(make(row));
        return rows;
    }();
    return list;
}

const QList<ToolDefinition> &ToolDefinition::firstRelease()
{
    static const QList<ToolDefinition> list = [] {
        QList<ToolDefinition> rows;
        for (const char *id : firstReleaseOrder) {
            const QString key = QLatin1String(id);
            // The current row wins, so its symbol and artwork carry over to the earlier list.
            // macRelease() must not call firstRelease() in turn, as that would re-enter a static
            // still being initialised.
            if (const ToolDefinition *current = find(macRelease(), key)) {
                ToolDefinition row = *current;
                // The one tool filed differently here: conversion, where the current list has
                // enhancement. The change is made on a copy, so the shared current row keeps its
                // category.
                if (key == QLatin1String("video-to-audio"))
                    row.category = ToolCategory::conversion;
                rows.append(row);
                continue;
            }
            // Reached only for identifiers the current list lacks, such as "live-photo".
            for (const ToolRow &only : firstReleaseOnlyRows) {
                if (key == QLatin1String(only.id))
                    rows.append(make(only));
            }
        }
        return rows;
    }();
    return list;
}

std::optional<ToolDefinition> ToolDefinition::lookup(const QString &id)
{
    // Aliases are replaced before searching, so the result carries the replacement:
    // "barcode-generator" gives a tool whose id is "qr-code".
    QString resolved = id;
    if (id == QLatin1String("image-background-removal"))
        resolved = QStringLiteral("background-replacement");
    else if (id == QLatin1String("barcode-generator"))
        resolved = QStringLiteral("qr-code");

    // The order matters where both lists hold the identifier: "video-to-audio" gives the
    // enhancement row from here, not the conversion one.
    if (const ToolDefinition *tool = find(macRelease(), resolved))
        return *tool;
    // In effect finds only tools that exist solely in the earlier list, such as
    // "burst-photo-review".
    if (const ToolDefinition *tool = find(firstRelease(), resolved))
        return *tool;
    return std::nullopt;
}
