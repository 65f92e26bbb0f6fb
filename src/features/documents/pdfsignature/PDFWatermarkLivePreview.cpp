/*
 * Shows one page of the input file and keeps the paging state that the sheet paints from. `load`
 * starts a new generation when the input path changes, `showPage` picks a page from the cache or
 * has it drawn, and both go through `startDrawing`, whose result returns to `apply`. `apply` drops
 * results of earlier generations, caches the others and shows the one that matches the current
 * page. `refresh` then brings buttons, label and sheet in line with the members, so it has to
 * follow a change to them.
 */
#include "features/documents/pdfsignature/PDFWatermarkLivePreview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfsignature/PDFSignatureWatermarkState.h"
#include "features/documents/pdfsignature/PDFWatermarkPreviewGeometry.h"
#include "features/documents/pdfsignature/PDFWatermarkPreviewSheet.h"
#include "platform/pdf/PdfError.h"
#include "platform/pdf/PdfPageRenderer.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

// What the worker drew: the document's page count (0: it does not open) and one page.
struct PDFWatermarkLivePreview::Drawn
{
    int pageCount = 0;
    int page = 0;
    // Null when the page was too large or the document did not open.
    QImage picture;
    // The page broke the renderer's bounds: named rather than drawn.
    bool tooLarge = false;
    double aspect = 1 / 1.414;
    QSizeF pageSize {595, 842};
};

namespace {

// Page `page` (clamped) of `path`, 500 points wide at `ratio`.
PDFWatermarkLivePreview::Drawn drawPage(const QString &path, int page, double ratio)
{
    // An object of its own values for the worker thread: no widget is touched here, and errors are
    // turned into fields instead of leaving the function.
    PDFWatermarkLivePreview::Drawn drawn;
    try {
        const PdfPageRenderer renderer(path);
        drawn.pageCount = renderer.pageCount();
        if (drawn.pageCount <= 0)
            return drawn;
        // The page asked for may come from a longer file shown before: page index 7 of a file with
        // 3 pages becomes 2.
        drawn.page = std::clamp(page, 0, drawn.pageCount - 1);
        const QSizeF size = renderer.pageSize(drawn.page);
        drawn.aspect = size.width() / std::max(1.0, size.height());
        drawn.pageSize = size;
        // A page of 595 × 842 at ratio 2 gives 1000 × 1415 pixels. The lower bound on the aspect
        // limits the height of very narrow pages to ten times the width.
        const QSize pixels(qRound(500 * ratio), qRound(500 / std::max(0.1, drawn.aspect) * ratio));
        try {
            drawn.picture = renderer.render(drawn.page, pixels);
        } catch (const PdfError &error) {
            // A page that is too large still leaves a usable document, so the page count is kept.
            // Another error goes to the outer handler, which reports the document as one that does
            // not open.
            if (error.kind() != PdfError::Kind::pageTooLargeToDraw)
                throw;
            drawn.tooLarge = true;
            return drawn;
        }
        // Gives the picture a logical width of 500 again; `showPage` divides by this ratio when it
        // works out the aspect of a cached picture.
        drawn.picture.setDevicePixelRatio(ratio);
    } catch (const std::exception &) {
        drawn.pageCount = 0;
    }
    return drawn;
}

QPushButton *headerButton(const QString &objectName, const QString &symbol, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setIcon(SystemSymbols::icon(symbol));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(26, 26);
    return button;
}

} // namespace

PDFWatermarkLivePreview::PDFWatermarkLivePreview(PDFSignatureWatermarkState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_worker(std::make_unique<QThreadPool>())
    , m_ratio(devicePixelRatioF())
{
    setObjectName(QStringLiteral("pdf-stamp-preview"));
    // One thread makes the drawings run one after another instead of rendering several pages at
    // once.
    m_worker->setMaxThreadCount(1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    auto *badge = new QLabel(AppLocalization::string(QStringLiteral("pdf-stamp.preview.title")), this);
    badge->setFont(ComponentFont::footnote(QFont::Bold));
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 10px; padding: 3px 10px; }")
                             .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 31)));
    header->addWidget(badge);
    header->addStretch(1);
    m_previous = headerButton(QStringLiteral("pdf-stamp-preview-previous"), QStringLiteral("chevron.left"), this);
    m_previous->setAccessibleName(AppLocalization::string(QStringLiteral("pdf-stamp.preview.previous-page")));
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_currentPage - 1); });
    header->addWidget(m_previous);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pdf-stamp-preview-page"));
    m_pageLabel->setFont(ComponentFont::footnote());
    header->addWidget(m_pageLabel);
    m_next = headerButton(QStringLiteral("pdf-stamp-preview-next"), QStringLiteral("chevron.right"), this);
    m_next->setAccessibleName(AppLocalization::string(QStringLiteral("pdf-stamp.preview.next-page")));
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_currentPage + 1); });
    header->addWidget(m_next);
    m_jump = new QPushButton(AppLocalization::string(QStringLiteral("pdf-stamp.preview.jump")), this);
    m_jump->setObjectName(QStringLiteral("pdf-stamp-preview-jump"));
    m_jump->setCursor(Qt::PointingHandCursor);
    m_jump->setFont(ComponentFont::footnote(QFont::Medium));
    m_jump->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 10px;"
                                         " padding: 3px 10px; }")
                              .arg(AppTheme::teal().name(), AppTheme::rgba(AppTheme::teal(), 31)));
    connect(m_jump, &QPushButton::clicked, this, [this] { showPage(m_totalPages - 1); });
    header->addWidget(m_jump);
    column->addLayout(header);
    // The sheet holds no copy of the paging state: it calls this function whenever it paints or
    // measures. The size of a page not drawn yet comes back empty, and the sheet then uses its own
    // default.
    m_sheet = new PDFWatermarkPreviewSheet(
        m_state,
        [this] {
            return PDFWatermarkPreviewSheet::Page {m_picture, m_aspect, m_currentPage, m_totalPages, m_loading,
                m_pageSizes.value(m_currentPage), pageTooLarge()};
        },
        this);
    column->addWidget(m_sheet);

    // Connected after the sheet and the buttons exist, because `refresh` uses them. The file is
    // drawn again just for a new path; other changes, such as the watermark's text, need a repaint
    // alone.
    connect(&m_state, &PDFSignatureWatermarkState::changed, this, [this] {
        if (m_state.inputPath() != m_path)
            load();
        refresh();
    });
    load();
    refresh();
}

PDFWatermarkLivePreview::~PDFWatermarkLivePreview()
{
    // The wait may block for as long as the page being drawn takes.
    m_worker->waitForDone();
}

void PDFWatermarkLivePreview::load()
{
    m_path = m_state.inputPath();
    // The caches are keyed by page number alone, so they must be emptied before pages of another
    // file arrive.
    m_cache.clear();
    m_pageSizes.clear();
    m_tooLargePages.clear();
    m_loading = true;
    // Results still under way carry the old number and are dropped by `apply`.
    const quint64 generation = ++m_generation;
    const QString path = m_path;
    // The current page is kept across files; `drawPage` clamps it to the new page count.
    const int page = m_currentPage;
    const double ratio = m_ratio;
    if (path.isEmpty())
        return;
    startDrawing(generation, path, page, ratio);
}

void PDFWatermarkLivePreview::showPage(int page)
{
    if (page < 0 || page >= m_totalPages || m_path.isEmpty())
        return;
    m_currentPage = page;
    // Pages too large to draw are cached as well, with a null picture, so going back to one does
    // not try to render it again.
    if (const auto cached = m_cache.constFind(page); cached != m_cache.constEnd()) {
        m_picture = *cached;
        m_aspect = (m_picture.width() / m_picture.devicePixelRatio())
            / std::max(1.0, m_picture.height() / m_picture.devicePixelRatio());
        refresh();
        Q_EMIT pageShown();
        return;
    }
    // The generation is not raised: drawings of other pages of the same file stay valid and still
    // fill the cache.
    const quint64 generation = m_generation;
    const QString path = m_path;
    const double ratio = m_ratio;
    // Label and buttons move to the new page at once, while the former picture stays until the
    // drawing arrives.
    refresh();
    startDrawing(generation, path, page, ratio);
}

void PDFWatermarkLivePreview::startDrawing(quint64 generation, const QString &path, int page, double ratio)
{
    BackgroundCall::Options options;
    options.pool = m_worker.get();
    // The work captures copies of path, page and ratio, so the worker never reads members that the
    // GUI thread may change. A failed outcome is replaced by an empty Drawn, whose page count of 0
    // `apply` handles like a file that does not open.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(), [path, page, ratio] { return drawPage(path, page, ratio); },
        [this, generation](const ProcessingOutcome<Drawn> &drawn) { apply(generation, drawn.valueOr(Drawn {})); },
        std::move(options));
}

void PDFWatermarkLivePreview::apply(quint64 generation, const Drawn &drawn)
{
    // A page of a file that is no longer the input never shows.
    if (generation != m_generation)
        return;
    m_loading = false;
    if (drawn.pageCount <= 0) {
        // Nothing of an earlier file stays: the placeholder shows instead.
        m_picture = QImage();
        m_totalPages = 1;
        m_currentPage = 0;
        m_cache.clear();
        m_pageSizes.clear();
        m_tooLargePages.clear();
    } else {
        m_totalPages = drawn.pageCount;
        // Pages can be turned faster than they are drawn. If page 1 arrives when page 2 is already
        // current, it is cached and not shown. The minimum allows for a current page beyond the
        // end of a shorter file, which then moves to the last page.
        if (drawn.page == std::min(m_currentPage, drawn.pageCount - 1)) {
            m_currentPage = drawn.page;
            m_picture = drawn.picture;
            m_aspect = drawn.aspect;
        }
        m_cache.insert(drawn.page, drawn.picture);
        m_pageSizes.insert(drawn.page, drawn.pageSize);
        if (drawn.tooLarge)
            m_tooLargePages.insert(drawn.page);
    }
    refresh();
    Q_EMIT pageShown();
}

void PDFWatermarkLivePreview::refresh()
{
    const bool paging = m_totalPages > 1;
    m_previous->setVisible(paging);
    m_next->setVisible(paging);
    m_pageLabel->setVisible(paging);
    m_previous->setEnabled(m_currentPage > 0);
    m_next->setEnabled(m_currentPage + 1 < m_totalPages);
    m_pageLabel->setText(
        AppLocalization::format(QStringLiteral("pdf-organizer.select-page.format"), {qlonglong(m_currentPage + 1)})
        + QStringLiteral(" / ") + QString::number(m_totalPages));
    // Offered while the signature goes on the last page alone and that page is not in view;
    // otherwise there is nothing to jump to.
    m_jump->setVisible(
        m_state.signatureOnLastPageOnly() && !m_state.signature().isNull() && m_currentPage + 1 != m_totalPages);
    m_sheet->update();
}

#include "moc_PDFWatermarkLivePreview.cpp"
