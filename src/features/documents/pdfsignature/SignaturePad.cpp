#include "features/documents/pdfsignature/SignaturePad.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfsignature/ColorDot.h"
#include "features/documents/pdfsignature/PencilCanvas.h"
#include "platform/settings/Settings.h"
#include "shared/AppTheme.h"
#include "shared/components/AccessibleClick.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"

namespace {

QPushButton *barButton(const QString &objectName, const QString &key, QWidget *parent)
{
    const QString title = AppLocalization::string(key);
    auto *button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 4px 8px; }")
                              .arg(AppTheme::controlBlue().name()));
    return button;
}

} // namespace

SignaturePad::SignaturePad(Settings &settings, qreal ratio, QWidget *parent)
    : QDialog(parent)
    , m_settings(settings)
    , m_ratio(ratio)
{
    setObjectName(QStringLiteral("signature-pad"));
    setWindowTitle(AppLocalization::string(QStringLiteral("pdf-stamp.pad.title")));
    setWindowModality(Qt::WindowModal);
    resize(560, 420);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    auto *clear = barButton(QStringLiteral("signature-pad-clear"), QStringLiteral("pdf-stamp.pad.clear"), this);
    bar->addWidget(clear);
    bar->addStretch(1);
    auto *title = plainTextLabel(windowTitle(), ComponentFont::headline(), AppTheme::ink(), this);
    title->setWordWrap(false);
    bar->addWidget(title);
    bar->addStretch(1);
    auto *done = barButton(QStringLiteral("signature-pad-done"), QStringLiteral("common.done"), this);
    done->setFont(ComponentFont::headline());
    bar->addWidget(done);
    column->addLayout(bar);

    auto *inks = new QWidget(this);
    inks->setObjectName(QStringLiteral("signature-pad-inks"));
    inks->setAutoFillBackground(true);
    QPalette ground = inks->palette();
    ground.setColor(QPalette::Window, AppTheme::canvas());
    inks->setPalette(ground);
    auto *row = new QHBoxLayout(inks);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    row->addWidget(plainTextLabel(AppLocalization::string(QStringLiteral("pdf-stamp.pad.ink")),
        ComponentFont::footnote(), AppTheme::mutedInk(), inks));
    const auto chip = [&](const QString &name, const QString &key, const QColor &color) {
        auto *button = new QPushButton(QIcon(colorDot(color, devicePixelRatioF())), AppLocalization::string(key), inks);
        button->setObjectName(name);
        button->setCheckable(true);
        AccessibleClick::route(button);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(ComponentFont::footnote());
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 11px; padding: 4px 10px;"
                                             " background: transparent; color: %1; }"
                                             "QPushButton:checked { background: %2; }")
                                  .arg(AppTheme::ink().name(), AppTheme::rgba(AppTheme::controlBlue(), 38)));
        connect(button, &QPushButton::clicked, this, [this, color] { chooseInk(color); });
        row->addWidget(button);
        return button;
    };
    m_black = chip(QStringLiteral("signature-pad-black"), QStringLiteral("pdf-stamp.pad.black"), Qt::black);
    m_blue = chip(QStringLiteral("signature-pad-blue"), QStringLiteral("pdf-stamp.pad.blue"), blueInk());
    row->addStretch(1);
    column->addWidget(inks);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::rgba(AppTheme::ink(), 30)));
    column->addWidget(line);
    m_canvas = new PencilCanvas(this);
    column->addWidget(m_canvas, 1);

    connect(clear, &QPushButton::clicked, m_canvas, &PencilCanvas::clear);
    connect(done, &QPushButton::clicked, this, &SignaturePad::finishSignature);
    chooseInk(Qt::black);
}

void SignaturePad::chooseInk(const QColor &color)
{
    m_canvas->setInkColor(color);
    // Exactly one chip shows as chosen: black, else blue.
    const bool black = color == QColor(Qt::black);
    m_black->setChecked(black);
    m_blue->setChecked(!black);
}

void SignaturePad::finishSignature()
{
    const QImage image = m_canvas->image(m_ratio);
    if (!image.isNull()) {
        Q_EMIT signatureFinished(image);
        QByteArray png;
        QBuffer buffer(&png);
        if (buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG") && !png.isEmpty())
            m_settings.setValue(lastSignatureKey(), png);
    }
    accept();
}

#include "moc_SignaturePad.cpp"
