#include "features/conversion/qrcode/QRCodeCameraScannerSheet.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"

QRCodeCameraScannerSheet::QRCodeCameraScannerSheet(std::function<void(const QString &)> onScan, QWidget *parent)
    : QDialog(parent)
    , m_onScan(std::move(onScan))
{
    setObjectName(QStringLiteral("qr-camera-sheet"));
    setMinimumSize(420, 320);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(20, 20, 20, 20);

    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("qr-camera-close"));
    close->setAccessibleName(AppLocalization::string(QStringLiteral("qr.scanner.close")));
    close->setToolTip(close->accessibleName());
    close->setFixedSize(38, 38);
    close->setIcon(QIcon(SystemSymbols::tinted(QStringLiteral("xmark"), 16, Qt::white, devicePixelRatioF())));
    close->setStyleSheet(
        QStringLiteral("QPushButton { border: none; border-radius: 19px; background: rgba(0, 0, 0, 140); }"));
    connect(close, &QPushButton::clicked, this, [this] {
        turnOffTorch();
        reject();
    });
    layout->addWidget(close, 0, Qt::AlignRight | Qt::AlignTop);

    auto *icon = new QLabel(this);
    icon->setPixmap(
        SystemSymbols::tinted(QStringLiteral("camera.fill"), 44, AppTheme::mutedInk(), devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel *title = plainTextLabel(AppLocalization::string(QStringLiteral("qr-scanner.unavailable.title")),
        ComponentFont::title3(QFont::DemiBold), AppTheme::ink(), this);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    QLabel *description = plainTextLabel(AppLocalization::string(QStringLiteral("qr-scanner.unavailable.description")),
        ComponentFont::subheadline(), AppTheme::mutedInk(), this);
    description->setAlignment(Qt::AlignHCenter);
    layout->addWidget(description);
    layout->addStretch(1);
}

void QRCodeCameraScannerSheet::turnOffTorch()
{
    if (!m_torchOn)
        return;
    // No control turns the torch on here, so no device is ever held.
    ++m_deviceRequests;
    m_torchOn = false;
}

void QRCodeCameraScannerSheet::hideEvent(QHideEvent *event)
{
    turnOffTorch();
    QDialog::hideEvent(event);
}

#include "moc_QRCodeCameraScannerSheet.cpp"
