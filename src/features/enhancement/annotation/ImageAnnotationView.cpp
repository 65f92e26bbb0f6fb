/*
 * Builds the annotation page and its full-screen cover as two widgets over one
 * ImageAnnotationState, which the page owns and the cover refers to. User actions call the state,
 * and its stateChanged signal brings the page back to refresh, which reads everything again and
 * adjusts the widgets. The cover is opened and closed from refresh too, following the state's
 * full-screen flag. The cover must be gone before the state is.
 */
#include "features/enhancement/annotation/ImageAnnotationView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/enhancement/annotation/AnnotationEditorPanel.h"
#include "features/enhancement/annotation/AnnotationScrollView.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ProcessingErrorView.h"
#include "shared/components/ProcessingResultCard.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolWaitHost.h"

// A separate top-level window that the page still owns as its parent. It is frameless, so the bar
// built here supplies the title and the Done button.
AnnotationFullScreenCover::AnnotationFullScreenCover(ImageAnnotationState &state, QWidget *window)
    : QWidget(window, Qt::Window | Qt::FramelessWindowHint)
    , m_state(state)
{
    setObjectName(QStringLiteral("annotation-cover"));
    setWindowTitle(AppLocalization::string("annotation.title"));
    // Closing destroys the cover, which empties the page's QPointer and lets refresh create a new
    // one the next time full screen is entered.
    setAttribute(Qt::WA_DeleteOnClose);
    ToolScreenCanvas::paint(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QHBoxLayout;
    m_bar = bar;
    bar->setContentsMargins(16, 8, 16, 8);
    auto *title = new QLabel(AppLocalization::string("annotation.title"), this);
    title->setFont(ComponentFont::headline());
    bar->addStretch(1);
    bar->addWidget(title);
    bar->addStretch(1);
    auto *done = new QPushButton(AppLocalization::string("common.done"), this);
    done->setObjectName(QStringLiteral("annotation-cover-done"));
    // Done just closes the window; closeEvent does the state change, so closing by other means,
    // such as a system shortcut, takes the same path.
    connect(done, &QPushButton::clicked, this, [this] { close(); });
    bar->addWidget(done);
    layout->addLayout(bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto *content = new QWidget(m_scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    m_panel = new AnnotationEditorPanel(state, true, content);
    column->addWidget(m_panel);
    column->addStretch(1);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);
    // The cover's panel listens to the state directly, because the page's refresh updates the
    // page's own panel and not this one.
    connect(&m_state, &ImageAnnotationState::stateChanged, m_panel, &AnnotationEditorPanel::refresh);
    // Takes the geometry of the top-level window around the page, once; later moves or resizes of
    // that window are not followed.
    if (window)
        setGeometry(window->window()->geometry());
}

void AnnotationFullScreenCover::closeEvent(QCloseEvent *event)
{
    // Without this the flag would stay true after the cover is destroyed, and the next refresh
    // with a preview would open another cover.
    m_state.setFullScreen(false);
    QWidget::closeEvent(event);
}

void AnnotationFullScreenCover::resizeEvent(QResizeEvent *event)
{
    // The size hint gives the bar's height without relying on the layout having placed it yet. For
    // example, a cover 800 high with a bar hint of 50 leaves the panel 750.
    QWidget::resizeEvent(event);
    // The area under the bar.
    m_panel->setAvailableSize(QSizeF(width(), height() - m_bar->sizeHint().height()));
}

ImageAnnotationView::ImageAnnotationView(ProcessingHistoryStore &history, const std::optional<QString> &inputPath,
    ImageAnnotationState::Hooks hooks, QWidget *parent)
    : QWidget(parent)
    , m_state(history, inputPath, std::move(hooks))
{
    setObjectName(QStringLiteral("image-annotation-screen"));
    setProperty("analyticsToolID", toolID);
    setWindowTitle(AppLocalization::string("annotation.title"));

    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 16);
    m_jump = new QPushButton(AppLocalization::string("editor.jump-controls"), content);
    m_jump->setObjectName(QStringLiteral("annotation-jump"));
    m_jump->setFlat(true);
    // The lambda reads m_scroll when clicked, not now: the scroll area is created further down,
    // once the content is complete.
    connect(
        m_jump, &QPushButton::clicked, this, [this] { ToolScreenCanvas::scrollToTop(m_scroll, m_panel->toolPanel()); });
    column->addWidget(m_jump, 0, Qt::AlignRight);
    column->addWidget(
        new ToolScreenHero(AppLocalization::string("annotation.title"), AppLocalization::string("annotation.subtitle"),
            QStringLiteral("pencil.and.outline"), ToolCategory::enhancement, std::nullopt, content));
    m_picker = new PhotoPickerCard(AppLocalization::string("annotation.picker.select"),
        AppLocalization::string("annotation.picker.subtitle"), AppTheme::teal(), content);
    m_picker->setObjectName(QStringLiteral("annotation-picker"));
    connect(m_picker, &QAbstractButton::clicked, this, &ImageAnnotationView::choosePhoto);
    column->addWidget(m_picker);
    m_panel = new AnnotationEditorPanel(m_state, false, content);
    column->addWidget(m_panel);
    m_scrollHint = new QLabel(AppLocalization::string("editor.scroll-hint"), content);
    m_scrollHint->setFont(ComponentFont::sized(11));
    m_scrollHint->setWordWrap(true);
    QPalette muted = m_scrollHint->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    m_scrollHint->setPalette(muted);
    column->addWidget(m_scrollHint);
    m_export = new PrimaryToolActionButton(
        AppLocalization::string("annotation.export"), QStringLiteral("square.and.arrow.up"), AppTheme::teal(),
        [this] { m_state.exportImage(); }, content);
    m_export->setObjectName(QStringLiteral("annotation-export"));
    column->addWidget(m_export);
    // A fixed place for the result card below the export button, so refresh can swap cards without
    // working out a position in the column.
    auto *results = new QWidget(content);
    m_resultSlot = new QVBoxLayout(results);
    m_resultSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(results);
    column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);
    // The state was constructed before this connection, so anything it signalled by then was
    // missed; the direct refresh below catches up. That call must come after m_scroll and
    // m_waitHost are set, since refresh dereferences both.
    connect(&m_state, &ImageAnnotationState::stateChanged, this, &ImageAnnotationView::refresh);
    refresh();
}

ImageAnnotationView::~ImageAnnotationView()
{
    // The cover holds a reference to m_state. Members are destroyed before the QWidget base
    // deletes its children, so if left to the base the cover would outlive the state. The pointer
    // is null when no cover is open.
    if (m_cover)
        delete m_cover.data();
}

void ImageAnnotationView::choosePhoto()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        // Just the first path is used, and an empty list is passed on as no selection.
        m_state.select(paths.isEmpty() ? std::nullopt : std::optional<QString>(paths.first()));
    });
}

void ImageAnnotationView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_panel->setAvailableSize(QSizeF(size()));
}

// Safe to repeat with unchanged state: the result card and the cover are created only when absent.
void ImageAnnotationView::refresh()
{
    const ImageAnnotationState &s = m_state;
    const bool shown = !s.preview().isNull();
    m_picker->setTitle(
        AppLocalization::string(s.inputURL() ? "annotation.picker.replace" : "annotation.picker.select"));
    // A pending load of the initial input does not by itself disable the picker, although it does
    // count towards isBusy and so towards the waiting display below.
    m_picker->setEnabled(!s.isExporting() && !s.isLoading());
    m_jump->setVisible(shown);
    m_panel->setVisible(shown);
    m_scrollHint->setVisible(shown);
    if (shown)
        m_panel->refresh();
    m_export->setVisible(!s.history().layers.isEmpty());
    m_export->setTitle(AppLocalization::string(s.isExporting() ? "annotation.exporting" : "annotation.export"));
    m_export->setActionDisabled(s.isExporting() || s.isLoading());

    // Drops the card when the result is gone or has another path. If the card shows a.jpg and the
    // state now has b.jpg, it is removed here and the next block builds its successor in the same
    // pass.
    if (m_result && (!s.resultURL() || m_result->paths() != QStringList {*s.resultURL()})) {
        // Deletion waits for the event loop, so hiding keeps the old card from showing beside the
        // new one. Waiting also lets a handler of the card itself finish, as its action calls
        // exportImage.
        m_result->hide();
        m_result->deleteLater();
        // The QPointer would clear itself only on the actual deletion, too late for the check that
        // follows.
        m_result = nullptr;
    }
    if (s.resultURL() && !m_result) {
        // The page is just the initial parent; adding the card to the slot's layout moves it under
        // the results widget.
        m_result = new ProcessingResultCard(
            {*s.resultURL()}, AppLocalization::string("annotation.result"), s.inputURL(),
            [this] { m_state.exportImage(); }, {}, this);
        m_result->setObjectName(QStringLiteral("annotation-result"));
        m_resultSlot->addWidget(m_result);
    }
    m_error.follow(s.error());

    // Full screen without a preview opens nothing. m_cover is assigned before show, so a refresh
    // arriving meanwhile finds it set and creates no second cover.
    if (s.isFullScreen() && shown && !m_cover) {
        m_cover = new AnnotationFullScreenCover(m_state, this);
        m_cover->show();
        m_cover->raise();
    } else if (!s.isFullScreen() && m_cover) {
        // Reached when the state leaves full screen by itself; closeEvent then sets the flag to
        // false again, the value it already has.
        m_cover->close();
    }
    m_scroll->setAccessibleName(s.isFullScreen() ? QString() : windowTitle());
    m_waitHost->toolWaiting(s.isBusy());
}

#include "moc_ImageAnnotationView.cpp"
