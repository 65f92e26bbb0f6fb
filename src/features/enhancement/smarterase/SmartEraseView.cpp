#include "features/enhancement/smarterase/SmartEraseView.h"

#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "core/services/files/FileExportService.h"
#include "core/services/processing/ProcessingError.h"
#include "core/services/processing/ProcessingHistoryStore.h"
#include "core/services/processing/ProcessingOutcome.h"
#include "features/enhancement/smarterase/SmartEraseCanvas.h"
#include "features/enhancement/smarterase/SmartEraseError.h"
#include "features/enhancement/smarterase/SmartEraseService.h"
#include "platform/files/ScratchSpace.h"
#include "platform/image/ImageFormats.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/threading/BackgroundCall.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/PhotoPickerCard.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/PrimaryToolActionButton.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/ToolScreenCanvas.h"
#include "shared/components/ToolScreenHero.h"
#include "shared/components/ToolSurfaceCard.h"
#include "shared/components/ToolWaitHost.h"

namespace {

constexpr qint64 largestPhoto = qint64(512) << 20;

QColor cardTint()
{
    return QColor::fromRgbF(0.2F, 0.57F, 0.88F);
}

QString text(const char *key)
{
    return AppLocalization::string(QString::fromUtf8(key));
}

// Writes a new file readable by its owner only; never replaces one.
bool writeExclusive(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.remove();
        return false;
    }
    return true;
}

// The bar under the comparison: the original shows while it is held.
class HoldBar final : public QLabel
{
public:
    HoldBar(std::function<void(bool)> held, QWidget *parent)
        : QLabel(parent)
        , m_held(std::move(held))
    {
        setObjectName(QStringLiteral("smart-erase-hold"));
        setAlignment(Qt::AlignCenter);
        setMinimumHeight(44);
        QFont font = this->font();
        font.setWeight(QFont::Medium);
        font.setPointSizeF(font.pointSizeF() * 0.9);
        setFont(font);
        setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; color: %2;")
                          .arg(AppTheme::rgba(AppTheme::teal(), 31), AppTheme::teal().darker(130).name()));
    }

protected:
    void mousePressEvent(QMouseEvent *) override { m_held(true); }
    void mouseMoveEvent(QMouseEvent *) override { m_held(true); }
    void mouseReleaseEvent(QMouseEvent *) override { m_held(false); }

private:
    std::function<void(bool)> m_held;
};

// Takes every widget out of `slot`, deleting it.
void clearSlot(QVBoxLayout *slot)
{
    while (QLayoutItem *item = slot->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

} // namespace

QString SmartEraseView::rawValue(Comparison comparison)
{
    return comparison == Comparison::original ? QStringLiteral("原图") : QStringLiteral("消除后");
}

SmartEraseView::SmartEraseView(ProcessingHistoryStore &history, QWidget *parent)
    : QWidget(parent)
    , m_history(history)
{
    setObjectName(QStringLiteral("smart-erase-screen"));
    setProperty("analyticsToolID", toolID);
    setWindowTitle(text("智能消除"));
    const auto [content, column] = ToolScreenCanvas::content(this, {20, 20, 20, 120}, 20);
    m_column = column;

    m_jumpButton = new QPushButton(text("editor.jump-controls"), content);
    m_jumpButton->setObjectName(QStringLiteral("smart-erase-jump"));
    m_jumpButton->setFlat(true);
    connect(m_jumpButton, &QPushButton::clicked, this, [this] {
        if (m_startButton)
            ToolScreenCanvas::scrollToTop(m_scroll, m_startButton);
    });
    m_column->addWidget(m_jumpButton, 0, Qt::AlignRight);

    m_hero = new ToolScreenHero(text("智能消除"), text("涂抹多余内容，在本机生成自然背景。照片不会上传。"),
        QStringLiteral("eraser.line.dashed"), ToolCategory::enhancement, std::nullopt, content);
    m_column->addWidget(m_hero);

    m_pickerSlot = new QVBoxLayout;
    m_column->addLayout(m_pickerSlot);

    m_editor = new QWidget(content);
    m_editorSlot = ToolScreenCanvas::section(m_editor, 20);
    m_column->addWidget(m_editor);

    m_result = new QWidget(content);
    m_resultSlot = ToolScreenCanvas::section(m_result, 20);
    m_column->addWidget(m_result);
    m_column->addStretch(1);

    m_scroll = ToolScreenCanvas::scrollArea(content);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_waitHost = ToolScreenCanvas::fillWaiting(this, m_scroll);

    rebuildPicker();
    rebuildEditor();
    rebuildResult();
    refresh();
}

SmartEraseView::~SmartEraseView()
{
    // A run still going is cancelled: its file, if written, is removed unrecorded.
    m_cancel.cancel();
}

QString SmartEraseView::temporaryFolder() const
{
    return m_temporary.path();
}

bool SmartEraseView::isBusy() const
{
    return m_pendingInputLoads > 0 || m_isProcessing || m_isExporting;
}

bool SmartEraseView::startAllowed() const
{
    return !m_isProcessing && !m_mask.strokes.isEmpty();
}

void SmartEraseView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    prepareUITestingPhoto(QCoreApplication::arguments());
}

void SmartEraseView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The loaded model is given up while the screen is away; a running erase finishes first.
    SmartEraseService::releaseCachedModel();
}

void SmartEraseView::choosePhoto()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        if (!paths.isEmpty())
            load(paths.first());
    });
}

SmartEraseView::LoadedPhoto SmartEraseView::copyPickedPhoto(const QString &source, const QString &folder)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestPhoto)
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    ImageFormats::ensureRegistered();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (size.isValid() && std::max(size.width(), size.height()) > displayLongestSide) {
        QSize scaled = size.scaled(displayLongestSide, displayLongestSide, Qt::KeepAspectRatio);
        // The reader scales before it turns the image upright.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
    if (folder.isEmpty())
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    const QString path
        = QDir(folder).filePath(QStringLiteral("smart-erase-input-%1.jpg").arg(ScratchSpace::newUUIDString()));
    if (!writeExclusive(path, bytes))
        throw ProcessingError(ProcessingError::Kind::unableToWrite);
    return {path, image};
}

void SmartEraseView::load(const QString &path)
{
    const QString folder = m_temporary.ensure();
    ++m_pendingInputLoads;
    refresh();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path, folder] {
            try {
                return copyPickedPhoto(path, folder);
            } catch (const ProcessingError &) {
                throw;
            } catch (...) {
                throw ProcessingError(ProcessingError::Kind::mediaNotAvailable);
            }
        },
        [this](const ProcessingOutcome<LoadedPhoto> &loaded) {
            --m_pendingInputLoads;
            if (loaded.hasValue()) {
                setPhoto(loaded.value().path, loaded.value().image);
            } else {
                const QString error = loaded.isError() ? loaded.error().errorDescription() : QString();
                showError(error.isEmpty() ? ProcessingError(ProcessingError::Kind::mediaNotAvailable)
                                          : ProcessingError::invalidOperation(error));
            }
            refresh();
            emit inputLoaded();
        });
}

void SmartEraseView::setPhoto(const QString &path, const QImage &image)
{
    m_inputPath = path;
    m_inputImage = image;
    m_mask = SmartEraseMask();
    m_resultPath.reset();
    m_resultImage = QImage();
    m_comparison = Comparison::original;
    rebuildPicker();
    rebuildEditor();
    rebuildResult();
    refresh();
    ToolScreenCanvas::scrollToTop(m_scroll, m_editor);
}

void SmartEraseView::beginProcessing()
{
    if (!m_inputPath || m_mask.strokes.isEmpty() || m_isProcessing)
        return;
    m_isProcessing = true;
    refresh();
    std::optional<FileExportService> exporter;
    try {
        exporter = FileExportService::live();
    } catch (const ProcessingError &error) {
        finishRun(std::nullopt, error.errorDescription());
        return;
    }
    m_cancel = CancellationToken();
    const CancellationToken cancel = m_cancel;
    const QPointer<SmartEraseView> screen(this);
    const SmartEraseService service(*exporter);
    const QString input = *m_inputPath;
    const SmartEraseMask mask = m_mask;
    // The result comes back to the application object, so a run outliving the screen can still
    // remove its file.
    BackgroundCall::start<ProcessingError>(
        qApp, cancel,
        [service, input, mask, cancel] {
            try {
                return service.renderSynchronously(input, mask, cancel);
            } catch (const SmartEraseError &failure) {
                throw ProcessingError::invalidOperation(failure.errorDescription());
            }
        },
        [screen, cancel](const ProcessingOutcome<QString> &rendered) {
            QString written = rendered.valueOr(QString());
            if (!written.isEmpty() && (!screen || cancel.isCancelled())) {
                QFile::remove(written);
                written.clear();
            }
            const QString error = rendered.isError() ? rendered.error().errorDescription() : QString();
            if (screen)
                screen->finishRun(written.isEmpty() ? std::nullopt : std::optional<QString>(written), error);
        });
}

void SmartEraseView::finishRun(const std::optional<QString> &result, const QString &error)
{
    m_isProcessing = false;
    if (result) {
        try {
            m_history.record({*result}, toolID, QDateTime::currentDateTimeUtc());
            m_resultPath = result;
            m_resultImage = QImage();
            m_comparison = Comparison::result;
            rebuildResult();
        } catch (...) {
            // An unrecorded result is not kept.
            QFile::remove(*result);
            showError(ProcessingError::from(std::current_exception()));
        }
    } else if (!error.isEmpty()) {
        showError(ProcessingError::invalidOperation(error));
    }
    refresh();
    if (m_resultPath && result)
        ToolScreenCanvas::scrollToTop(m_scroll, m_result);
    emit processingFinished();
}

void SmartEraseView::continueFromResult()
{
    if (!m_resultPath || m_isProcessing)
        return;
    const QString path = *m_resultPath;
    ++m_pendingInputLoads;
    refresh();
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path] {
            ImageFormats::ensureRegistered();
            return QImage(path);
        },
        [this, path](const ProcessingOutcome<QImage> &loaded) {
            const QImage image = loaded.valueOr(QImage());
            --m_pendingInputLoads;
            if (!image.isNull())
                setPhoto(path, image);
            refresh();
            emit inputLoaded();
        });
}

void SmartEraseView::exportResult()
{
    if (!m_resultPath || m_isExporting)
        return;
    m_isExporting = true;
    refresh();
    const QString path = *m_resultPath;
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [path]() -> QString {
            if (!PhotoLibrary::isReadableImage(path))
                return ProcessingError::unreadableFile(path).errorDescription();
            try {
                PhotoLibrary::importCopy(path);
            } catch (...) {
                return text("smart-erase.export-failed");
            }
            return {};
        },
        [this](const ProcessingOutcome<QString> &exported) {
            const QString error = exported.valueOr(QString());
            m_isExporting = false;
            refresh();
            if (error.isEmpty())
                MessageBoxes::show(
                    this, QMessageBox::Information, text("导出新图片"), text("smart-erase.export-success"));
            else
                showError(ProcessingError::invalidOperation(error));
            emit exportFinished();
        });
}

void SmartEraseView::prepareUITestingPhoto(const QStringList &arguments)
{
    if (!arguments.contains(uiTestingArgument) || !m_inputImage.isNull())
        return;
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(QColor::fromRgbF(0.19F, 0.69F, 0.78F));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 100))
        return;
    const QString folder = m_temporary.ensure();
    if (folder.isEmpty())
        return;
    const QString path = QDir(folder).filePath(QStringLiteral("smart-erase-ui-test.jpg"));
    QFile::remove(path);
    if (!writeExclusive(path, jpeg))
        return;
    setPhoto(path, image);
    SmartEraseStroke dot;
    dot.points = {{0.5, 0.5}};
    dot.width = initialBrushWidth;
    m_mask.strokes.append(dot);
    m_mask.undoneStrokes.clear();
    if (m_canvas)
        m_canvas->setMask(m_mask);
    refresh();
}

void SmartEraseView::setComparison(Comparison comparison)
{
    m_comparison = comparison;
    refreshComparisonImage();
}

void SmartEraseView::setShowsOriginal(bool shows)
{
    if (shows == m_showsOriginal)
        return;
    m_showsOriginal = shows;
    refreshComparisonImage();
}

void SmartEraseView::showError(const ProcessingError &error)
{
    m_error.show(error);
}

void SmartEraseView::rebuildPicker()
{
    if (m_picker) {
        m_pickerSlot->removeWidget(m_picker);
        m_picker->deleteLater();
    }
    if (m_inputImage.isNull()) {
        m_picker
            = new PhotoPickerCard(text("image-compress.select"), text("原图不会被修改，也不会上传"), AppTheme::teal());
    } else {
        auto *replace = new QPushButton(SystemSymbols::icon(QStringLiteral("photo")), text("image-compress.replace"));
        replace->setMinimumHeight(36);
        m_picker = replace;
    }
    m_picker->setObjectName(m_inputPath ? QStringLiteral("更换图片") : QStringLiteral("选择图片"));
    m_picker->setAccessibleName(m_inputImage.isNull() ? text("image-compress.select") : text("image-compress.replace"));
    connect(m_picker, &QAbstractButton::clicked, this, &SmartEraseView::choosePhoto);
    m_pickerSlot->addWidget(m_picker);
}

void SmartEraseView::rebuildEditor()
{
    clearSlot(m_editorSlot);
    m_canvas = nullptr;
    m_progress = nullptr;
    m_startButton = nullptr;
    if (m_inputImage.isNull())
        return;
    m_canvas = new SmartEraseCanvas(m_inputImage, m_mask, m_brushWidth, m_editor);
    connect(m_canvas, &SmartEraseCanvas::maskChanged, this, [this](const SmartEraseMask &mask) {
        m_mask = mask;
        refresh();
    });
    connect(m_canvas, &SmartEraseCanvas::brushWidthChanged, this, [this](double width) { m_brushWidth = width; });
    m_editorSlot->addWidget(m_canvas);

    m_progress = new QLabel(text("正在本机消除，首次处理可能稍久…"), m_editor);
    m_progress->setObjectName(QStringLiteral("smart-erase-progress"));
    m_progress->setAlignment(Qt::AlignCenter);
    m_editorSlot->addWidget(m_progress);

    m_startButton = new PrimaryToolActionButton(
        QStringLiteral("smart-erase.start"), QStringLiteral("eraser.line.dashed"), AppTheme::teal(),
        [this] { beginProcessing(); }, m_editor);
    m_startButton->setObjectName(QStringLiteral("smart-erase-controls"));
    m_editorSlot->addWidget(m_startButton);

    auto *hint = new QLabel(text("smart-erase.scroll-hint"), m_editor);
    hint->setObjectName(QStringLiteral("smart-erase-hint"));
    hint->setWordWrap(true);
    QPalette palette = hint->palette();
    palette.setColor(QPalette::WindowText, AppTheme::mutedInk());
    hint->setPalette(palette);
    QFont font = hint->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    hint->setFont(font);
    m_editorSlot->addWidget(hint);
}

void SmartEraseView::rebuildResult()
{
    clearSlot(m_resultSlot);
    m_comparisonGroup = nullptr;
    m_comparisonImage = nullptr;
    m_continueButton = nullptr;
    m_saveButton = nullptr;
    if (!m_resultPath)
        return;

    auto *card = new ToolSurfaceCard(cardTint(), m_result);
    card->setObjectName(QStringLiteral("smart-erase-result"));
    card->setContentPadding(14);
    card->contentLayout()->setSpacing(12);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_comparisonGroup = new QButtonGroup(card);
    for (const Comparison comparison : {Comparison::original, Comparison::result}) {
        auto *segment = new QPushButton(AppLocalization::string(rawValue(comparison)), card);
        segment->setCheckable(true);
        segment->setChecked(comparison == m_comparison);
        segment->setAccessibleDescription(text("图片对比"));
        m_comparisonGroup->addButton(segment, int(comparison));
        segments->addWidget(segment);
    }
    connect(m_comparisonGroup, &QButtonGroup::idClicked, this, [this](int id) { setComparison(Comparison(id)); });
    card->contentLayout()->addLayout(segments);
    m_comparisonImage = new QLabel(card);
    m_comparisonImage->setObjectName(QStringLiteral("smart-erase-comparison-image"));
    m_comparisonImage->setAlignment(Qt::AlignCenter);
    m_comparisonImage->setMinimumHeight(200);
    card->contentLayout()->addWidget(m_comparisonImage);
    auto *hold = new HoldBar([this](bool held) { setShowsOriginal(held); }, card);
    hold->setText(text("按住查看原图"));
    card->contentLayout()->addWidget(hold);
    m_resultSlot->addWidget(card);

    m_continueButton = new QPushButton(text("继续消除"), m_result);
    m_continueButton->setObjectName(QStringLiteral("继续消除"));
    connect(m_continueButton, &QPushButton::clicked, this, &SmartEraseView::continueFromResult);
    m_resultSlot->addWidget(m_continueButton);

    auto *shareCard = new ToolSurfaceCard(cardTint(), m_result);
    auto *share = new QToolButton(shareCard);
    share->setObjectName(QStringLiteral("smart-erase-share"));
    share->setText(text("smart-erase.share"));
    share->setIcon(SystemSymbols::icon(QStringLiteral("square.and.arrow.up")));
    share->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    share->setAutoRaise(true);
    const QString resultPath = *m_resultPath;
    connect(
        share, &QToolButton::clicked, this, [share, resultPath] { ShareSheet::popUnder({resultPath}, share, share); });
    shareCard->contentLayout()->addWidget(share, 0, Qt::AlignLeft);
    m_resultSlot->addWidget(shareCard);

    m_saveButton = new PrimaryToolActionButton(
        QStringLiteral("smart-erase.export"), QStringLiteral("square.and.arrow.down"), AppTheme::teal(),
        [this] { exportResult(); }, m_result);
    m_saveButton->setObjectName(QStringLiteral("smart-erase-export"));
    m_resultSlot->addWidget(m_saveButton);

    // The result image is read from its file off the GUI thread, reduced for display.
    BackgroundCall::start<ProcessingError>(
        this, CancellationToken(),
        [resultPath] {
            ImageFormats::ensureRegistered();
            QImageReader reader(resultPath);
            const QSize size = reader.size();
            if (size.isValid() && std::max(size.width(), size.height()) > displayLongestSide)
                reader.setScaledSize(size.scaled(displayLongestSide, displayLongestSide, Qt::KeepAspectRatio));
            return reader.read();
        },
        [this, resultPath](const ProcessingOutcome<QImage> &read) {
            if (m_resultPath == resultPath) {
                m_resultImage = read.valueOr(QImage());
                refreshComparisonImage();
            }
        });
    refreshComparisonImage();
}

void SmartEraseView::refreshComparisonImage()
{
    if (!m_comparisonImage)
        return;
    if (m_comparisonGroup) {
        if (QAbstractButton *button = m_comparisonGroup->button(int(m_comparison)))
            button->setChecked(true);
    }
    const bool showResult = (m_comparison == Comparison::result && !m_showsOriginal) || m_inputImage.isNull();
    const QImage &image = showResult ? m_resultImage : m_inputImage;
    if (image.isNull()) {
        m_comparisonImage->clear();
        return;
    }
    const int width = std::max(200, m_scroll->viewport()->width() - 40 - 28);
    const QImage shown = image.scaled(width, width * 3 / 4, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_comparisonImage->setPixmap(QPixmap::fromImage(shown));
    m_comparisonImage->setProperty("showsResult", showResult);
}

void SmartEraseView::refresh()
{
    const bool hasImage = !m_inputImage.isNull();
    m_hero->setVisible(!hasImage);
    m_jumpButton->setVisible(hasImage);
    m_editor->setVisible(hasImage);
    m_result->setVisible(m_resultPath.has_value());
    if (m_picker)
        m_picker->setEnabled(!m_isProcessing);
    if (m_canvas) {
        m_canvas->setEnabled(!m_isProcessing);
        m_canvas->setMask(m_mask);
    }
    if (m_progress)
        m_progress->setVisible(m_isProcessing);
    if (m_startButton) {
        m_startButton->setTitle(
            m_isProcessing ? QStringLiteral("smart-erase.processing") : QStringLiteral("smart-erase.start"));
        m_startButton->setActionDisabled(!startAllowed());
    }
    if (m_continueButton)
        m_continueButton->setEnabled(!m_isProcessing);
    if (m_saveButton) {
        m_saveButton->setTitle(
            m_isExporting ? QStringLiteral("smart-erase.exporting") : QStringLiteral("smart-erase.export"));
        m_saveButton->setActionDisabled(m_isExporting);
    }
    m_waitHost->toolWaiting(isBusy());
}

#include "moc_SmartEraseView.cpp"
