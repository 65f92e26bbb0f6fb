/*
 * Mirrors the model's photo state and passes the user's actions back to it. The constructor builds
 * the widgets once; refresh then decides from the model what is visible, which status is shown and
 * whether the crop editor is open. Buttons, menu and editor callbacks change only the model, so
 * their effect appears here with the next refresh.
 */
#include "features/health/HealthPhotoScanBlock.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "shared/scanner/QuadCropView.h"
#include "features/health/HealthCardParts.h"
#include "features/health/HealthLogModel.h"
#include "platform/ui/PhotoPickerDialog.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ActivitySpinner.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlatformTexts.h"
#include "shared/components/ToolScreenCanvas.h"

HealthPhotoScanBlock::HealthPhotoScanBlock(HealthLogModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("health.scan"));
    auto *layout = ToolScreenCanvas::section(this, 10);

    m_photoPreview = new QLabel(this);
    m_photoPreview->setObjectName(QStringLiteral("health.photo.preview"));
    m_photoPreview->setAlignment(Qt::AlignCenter);
    m_photoPreview->setAccessibleName(AppLocalization::string("health.photo.preview"));
    layout->addWidget(m_photoPreview);

    m_photoActions = new QWidget(this);
    auto *actions = new QHBoxLayout(m_photoActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(16);
    actions->addStretch(1);
    // One sheet serves both button types; the second rule hides the arrow a tool button with a
    // menu would draw.
    const QString actionStyle = QStringLiteral("QToolButton, QPushButton { border: none; color: %1; font-weight: 600; }"
                                               "QToolButton::menu-indicator { image: none; }")
                                    .arg(HealthCardParts::colorName(HealthLogModel::accent()));
    auto *rotate = new QPushButton(SystemSymbols::icon(QStringLiteral("rotate.right")),
        AppLocalization::string("scan.crop.rotate"), m_photoActions);
    rotate->setObjectName(QStringLiteral("health.photo.rotate"));
    rotate->setCursor(Qt::PointingHandCursor);
    rotate->setStyleSheet(actionStyle);
    connect(rotate, &QPushButton::clicked, &m_model, &HealthLogModel::rotatePhoto);
    actions->addWidget(rotate);
    m_regionButton = new QToolButton(m_photoActions);
    m_regionButton->setObjectName(QStringLiteral("health.photo.region"));
    m_regionButton->setText(AppLocalization::string("health.photo.selectRegion"));
    m_regionButton->setIcon(SystemSymbols::icon(QStringLiteral("crop")));
    m_regionButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The button has no action of its own: pressing it opens the menu at once.
    m_regionButton->setPopupMode(QToolButton::InstantPopup);
    m_regionButton->setCursor(Qt::PointingHandCursor);
    m_regionButton->setStyleSheet(actionStyle);
    auto *regions = new QMenu(m_regionButton);
    // nullopt is the choice tied to no single field; the entries below each name one.
    connect(regions->addAction(AppLocalization::string("health.photo.screen")), &QAction::triggered, this,
        [this] { m_model.chooseRegion(std::nullopt); });
    // The field is captured by value because the loop variable is gone by the time an entry is
    // triggered.
    for (const InputField field : {InputField::systolic, InputField::diastolic, InputField::pulse})
        connect(regions->addAction(HealthLogModel::keyedText("health.", InputFields.rawValue(field))),
            &QAction::triggered, this, [this, field] { m_model.chooseRegion(field); });
    // setMenu doesn't take ownership; the menu is freed with the button because the button is its
    // parent.
    m_regionButton->setMenu(regions);
    actions->addWidget(m_regionButton);
    actions->addStretch(1);
    layout->addWidget(m_photoActions);

    m_photoPicker = new QPushButton(this);
    m_photoPicker->setObjectName(QStringLiteral("health.photo.picker"));
    m_photoPicker->setCursor(Qt::PointingHandCursor);
    m_photoPicker->setFont(ComponentFont::sized(13, QFont::DemiBold));
    m_photoPicker->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                       " padding: 9px; }")
            .arg(HealthCardParts::colorName(AppTheme::canvas()), HealthCardParts::colorName(HealthLogModel::accent())));
    connect(m_photoPicker, &QPushButton::clicked, this, &HealthPhotoScanBlock::pickPhoto);
    layout->addWidget(m_photoPicker);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    m_photoSpinner = new ActivitySpinner(AppTheme::mutedInk(), 14, this);
    statusRow->addWidget(m_photoSpinner, 0, Qt::AlignTop);
    m_photoStatus = HealthCardParts::plainLabel(this, 12.5, AppTheme::mutedInk());
    m_photoStatus->setObjectName(QStringLiteral("health.photo.status"));
    statusRow->addWidget(m_photoStatus, 1);
    layout->addLayout(statusRow);
}

void HealthPhotoScanBlock::pickPhoto()
{
    PhotoPickerDialog::Request request;
    request.texts
        = PlatformTexts::photoPicker(QStringLiteral("photo-picker.choose"), QStringLiteral("photo-picker.cancel"));
    PhotoPickerDialog::pick(this, request, [this](const QStringList &paths) {
        // An empty list leaves the current photo as it is; of several paths only the first is
        // loaded.
        if (!paths.isEmpty())
            m_model.loadPhoto(paths.first());
    });
}

void HealthPhotoScanBlock::refresh()
{
    const HealthMetric metric = m_model.metric();
    // Weight has no photo reading, so the whole block disappears for it.
    setVisible(metric != HealthMetric::weight);
    const std::optional<QImage> &preview = m_model.previewImage();
    m_photoPreview->setVisible(preview.has_value());
    m_photoActions->setVisible(preview.has_value());
    // The menu's fields belong to blood pressure, so for glucose only the turn action remains.
    m_regionButton->setVisible(metric == HealthMetric::bloodPressure);
    // The cache key identifies the image's content, so refreshes with an unchanged photo skip the
    // scaling and drawing.
    if (preview && preview->cacheKey() != m_shownPhoto) {
        m_shownPhoto = preview->cacheKey();
        // At most 180 points high, rounded like the cards.
        const qreal ratio = devicePixelRatioF();
        // The width can still be 0 before the first layout; at least 1 keeps the bounds from being
        // empty. In a block 400 wide, a 1200 by 900 photo is limited by its height and becomes 240
        // by 180.
        const QSize bounds(qMax(1, width()), 180);
        const QSize fitted = preview->size().scaled(bounds, Qt::KeepAspectRatio);
        // Sized in device pixels to stay sharp: 240 by 180 at ratio 2 makes a 480 by 360 pixmap.
        QPixmap rounded(fitted * ratio);
        // A new pixmap's content is undefined, and the corners outside the clip are never painted.
        rounded.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is changed and handed on.
            QPainter painter(&rounded);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            QPainterPath clip;
            clip.addRoundedRect(QRectF(QPointF(), QSizeF(fitted * ratio)), 12 * ratio, 12 * ratio);
            painter.setClipPath(clip);
            painter.drawImage(QRectF(QPointF(), QSizeF(fitted * ratio)), *preview);
        }
        // Set only after drawing. With the ratio already on the pixmap, the painter would scale by
        // it, and the sizes and the radius above, multiplied by hand, would count it twice.
        rounded.setDevicePixelRatio(ratio);
        m_photoPreview->setPixmap(rounded);
    } else if (!preview) {
        // Forgetting the key makes the same image get drawn again if it returns, since the label
        // is emptied here.
        m_shownPhoto = 0;
        m_photoPreview->clear();
    }
    m_photoPicker->setText(AppLocalization::string(preview ? "health.photo.retake" : "health.photo.choose"));
    // A running recognition takes precedence over a message from an earlier one; the manual hint
    // shows when there is neither.
    const bool reading = m_model.recognitionRequest().has_value();
    m_photoSpinner->setVisible(reading);
    if (reading)
        m_photoStatus->setText(AppLocalization::string("health.photo.recognizing"));
    else if (const auto key = m_model.ocrMessageKey())
        m_photoStatus->setText(HealthLogModel::keyedText("health.", *key));
    else
        m_photoStatus->setText(AppLocalization::string("health.photo.manualHint"));

    // The crop editor covers the window while a crop is asked for.
    if (const auto &crop = m_model.photoCrop(); crop && !m_cropEditor) {
        // Parented to the window, not to this block, so that it can lie over everything. The check
        // for an existing editor keeps further refreshes during the same crop from opening a
        // second one.
        m_cropEditor = new QuadCropView(
            crop->image, DocumentQuad::fullImage(), DocumentFilterMode::original, QUuid::createUuid(),
            ScanMode::document, [this](const QImage &image) { m_model.confirmCrop(image); }, {},
            [this] { m_model.cancelCrop(); }, window());
        m_cropEditor->show();
        m_cropEditor->raise();
        m_cropEditor->setFocus();
    } else if (!crop && m_cropEditor) {
        // The member is emptied first, so a refresh set off by hiding the editor finds none to
        // close. Deletion is deferred because this may run from within the editor's own confirm or
        // cancel callback, and deleting it there would pull the object away from under its caller.
        QuadCropView *editor = m_cropEditor;
        m_cropEditor.clear();
        editor->hide();
        editor->deleteLater();
    }
}

#include "moc_HealthPhotoScanBlock.cpp"
