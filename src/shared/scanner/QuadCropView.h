#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

#include "core/models/DocumentFilterMode.h"
#include "shared/scanner/DocumentQuad.h"
#include "shared/scanner/QuadCropState.h"
#include "shared/scanner/ScanMode.h"
#include "shared/scanner/ScannedDocumentPage.h"

class InlineErrorCard;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QuadCropCanvas;

// The page crop editor, laid over the whole of `host` (the main window's content): a black
// ground, the top bar with cancel, title and done, the canvas, the filter chips and controls,
// and a busy card while the page is detected or straightened. It answers through the callbacks
// it is given and never closes itself.
class QuadCropView final : public QWidget
{
    Q_OBJECT

public:
    using PageCallback = std::function<void(const ScannedDocumentPage &)>;
    using ImageCallback = std::function<void(const QImage &)>;

    // A photo, answered with a page.
    QuadCropView(const QImage &rawImage, const std::optional<DocumentQuad> &initialQuad,
        DocumentFilterMode initialFilter, const QUuid &pageID, ScanMode scanMode, PageCallback onConfirmPage,
        std::function<void()> onRetake, std::function<void()> onCancel, QWidget *host,
        QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone,
        QuadCropState::Workers workers = QuadCropState::Workers::standard());
    // A photo, answered with the straightened image alone.
    QuadCropView(const QImage &image, const std::optional<DocumentQuad> &initialQuad, DocumentFilterMode initialFilter,
        const QUuid &pageID, ScanMode scanMode, ImageCallback onConfirm, std::function<void()> onRetake,
        std::function<void()> onCancel, QWidget *host,
        QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone,
        QuadCropState::Workers workers = QuadCropState::Workers::standard());
    // A page edited again.
    QuadCropView(const ScannedDocumentPage &page, const std::optional<ScanMode> &scanMode, PageCallback onConfirmPage,
        std::function<void()> onRetake, std::function<void()> onCancel, QWidget *host,
        QuadCropState::Workers workers = QuadCropState::Workers::standard());

    QuadCropState &state() { return *m_state; }
    QuadCropCanvas *canvas() const { return m_canvas; }
    // The text of the busy card; empty while idle.
    QString busyText() const;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QuadCropView(const QuadCropState::Opening &opening, QuadCropState::Callbacks callbacks, QWidget *host,
        QuadCropState::Workers workers);
    QWidget *buildTopBar();
    QWidget *buildBottomControls();
    QAbstractButton *controlButton(const QString &objectName, const QString &symbol, const QString &key);
    void refresh();

    QuadCropState *m_state;
    QWidget *m_column = nullptr;
    QuadCropCanvas *m_canvas = nullptr;
    QAbstractButton *m_doneButton = nullptr;
    QAbstractButton *m_spineButton = nullptr;
    QLabel *m_spineHint = nullptr;
    InlineErrorCard *m_error = nullptr;
    QScrollArea *m_filterList = nullptr;
    std::map<DocumentFilterMode, QAbstractButton *> m_filterChips;
    QWidget *m_busyCover = nullptr;
    QLabel *m_busyLabel = nullptr;
};
