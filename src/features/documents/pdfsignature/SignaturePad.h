#pragma once

#include <QDialog>
#include <QImage>

class PencilCanvas;
class QPushButton;
class Settings;

// The sheet in which a signature is drawn. "Done" hands the strokes over as one image cropped to
// them (`signatureFinished`) and keeps it as PNG under "last_saved_signature_png"; with nothing
// drawn, or closed any other way, it hands nothing back and writes nothing.
class SignaturePad final : public QDialog
{
    Q_OBJECT

public:
    static QString lastSignatureKey() { return QStringLiteral("last_saved_signature_png"); }
    // The second ink, a business blue.
    static QColor blueInk() { return QColor::fromRgbF(0.05f, 0.25f, 0.65f); }

    // `ratio`: pixels per point of the image made.
    SignaturePad(Settings &settings, qreal ratio, QWidget *parent = nullptr);

    PencilCanvas *canvas() const { return m_canvas; }

Q_SIGNALS:
    void signatureFinished(const QImage &image);

private:
    void chooseInk(const QColor &color);
    void finishSignature();

    Settings &m_settings;
    qreal m_ratio;
    PencilCanvas *m_canvas = nullptr;
    QPushButton *m_black = nullptr;
    QPushButton *m_blue = nullptr;
};
