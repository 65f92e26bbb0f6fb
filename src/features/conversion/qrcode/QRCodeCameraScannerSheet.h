#pragma once

#include <QDialog>

#include <functional>

// The camera scanner sheet: camera scanning is not offered, so it shows that it is unavailable
// and a close button. Its scan hand-off stands ready for a camera entry the screen does not
// have.
class QRCodeCameraScannerSheet final : public QDialog
{
    Q_OBJECT

public:
    explicit QRCodeCameraScannerSheet(std::function<void(const QString &)> onScan, QWidget *parent = nullptr);

    bool isTorchOn() const { return m_torchOn; }
    // Switches the torch off; only while it is on does it reach for a capture device.
    void turnOffTorch();
    // Capture devices reached so far (none while the torch is off).
    int deviceRequests() const { return m_deviceRequests; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    std::function<void(const QString &)> m_onScan;
    bool m_torchOn = false;
    int m_deviceRequests = 0;
};
