/*
 * Builds the whole dialog in its constructor, from top to bottom in one column of fixed width:
 * close icon, emblem, texts, code card, note and button. The emblem and the code card paint
 * themselves, while the other parts are ordinary widgets in the layout. Texts and colours are
 * fetched once during construction, so an open sheet keeps its language. The dialog stores no
 * result itself; callers normally go through present, which sets modality and deletion before
 * showing it.
 */
#include "features/settings/MacSponsorSheetView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/settings/AboutInfo.h"
#include "platform/ui/SystemSymbols.h"
#include "platform/vision/QrCodeImages.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"

namespace {

// The QR code on its white card, scaled without smoothing so its modules stay sharp.
class QrCard final : public QWidget
{
public:
    explicit QrCard(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("sponsor.qr"));
        const QImage code = QrCodeImages::generate(AboutSettings::tipURL(), 1);
        // A null image from the generator stays null, and paintEvent then skips the drawing,
        // leaving the white card with its caption.
        m_code = code.isNull() ? QImage() : code.scaled(220, 220, Qt::KeepAspectRatio, Qt::FastTransformation);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 16, 16, 16);
        layout->setSpacing(10);
        // No widget holds the code: this gap reserves the 220 units in which paintEvent draws it.
        // The top margin of 16 must match the y of the target there, or the code would run into
        // the caption.
        layout->addSpacing(220);
        auto *row = new QWidget(this);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(6);
        rowLayout->addStretch(1);
        rowLayout->addWidget(tintedSymbolLabel(QStringLiteral("qrcode.viewfinder"), 16, QColor(0x34, 0xC7, 0x59), row),
            0, Qt::AlignVCenter);
        QLabel *caption
            = lineLabel(AppLocalization::string("sponsor.sheet.scan"), 13, QFont::DemiBold, AppTheme::ink(), row);
        caption->setObjectName(QStringLiteral("sponsor.scan"));
        // A caption longer than the card (German, Russian) wraps beside the symbol.
        const int room = 220 - 16 - rowLayout->spacing();
        // The room is 220 less the symbol's 16 and the row's spacing of 6, so 198. A caption up to
        // that width stays on one line.
        if (caption->sizeHint().width() > room) {
            caption->setWordWrap(true);
            caption->setAlignment(Qt::AlignCenter);
            caption->setFixedWidth(room);
            // The label's height depends on its width once it wraps; fixing the minimum from the
            // wrapped height keeps the rows around it from squeezing off the later lines.
            caption->setMinimumHeight(caption->heightForWidth(room));
        }
        rowLayout->addWidget(caption);
        rowLayout->addStretch(1);
        layout->addWidget(row);
        // 252 is the code's 220 plus the margin of 16 on both sides, which also puts the centred
        // target in paintEvent at x = 16.
        setFixedWidth(252);
    }

    const QImage &code() const { return m_code; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 15));
        // The shadow comes first, inset by 1 at the sides and starting 4 lower. The white card
        // then stops 4 short of the bottom edge, so a faint strip of shadow stays visible beneath
        // it.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 4, -1, 0), 18, 18);
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -4), 18, 18);
        const QRectF target((width() - 220) / 2.0, 16, 220, 220);
        QPainterPath clip;
        clip.addRoundedRect(target, 14, 14);
        // The clip rounds the code's corners and must be gone before the outline is drawn, since
        // it would cut away the outer half of that line. Restoring the painter removes it.
        painter.save();
        painter.setClipPath(clip);
        // On a scaled display the 220-pixel image is stretched once more to fill the target, so
        // smoothing has to be off here as well as in the earlier scaling.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (!m_code.isNull())
            painter.drawImage(target, m_code);
        painter.restore();
        painter.setPen(QPen(QColor(0, 0, 0, 20), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(clip);
    }

private:
    QImage m_code;
};

// A cup symbol on a pale gradient disc. The symbol is 26 wide in a 56 square, so drawing it at 15
// leaves 15 on either side; it is tinted at each paint for the current device pixel ratio.
class Emblem final : public QWidget
{
public:
    explicit Emblem(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 56, 56);
        fill.setColorAt(0, QColor(255, 149, 0, 56));
        fill.setColorAt(1, QColor(255, 45, 85, 41));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(rect());
        const QPixmap cup = SystemSymbols::tinted(
            QStringLiteral("cup.and.saucer.fill"), 26, QColor(255, 149, 0), devicePixelRatioF());
        painter.drawPixmap(QPointF(15, 15), cup);
    }
};

} // namespace

MacSponsorSheetView::MacSponsorSheetView(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("mac.sponsor-sheet"));
    setWindowTitle(AppLocalization::string("settings.tip.title"));
    setPalette(AppTheme::lightPalette());
    setAutoFillBackground(true);
    // Starts from the light palette set just above and replaces only the window colour, so the
    // child widgets still inherit light colours for everything else.
    QPalette ground = palette();
    ground.setColor(QPalette::Window, AppTheme::canvas());
    setPalette(ground);
    setFixedWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(18);

    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    auto *closeIcon = new QToolButton(this);
    closeIcon->setObjectName(QStringLiteral("sponsor.close-icon"));
    closeIcon->setIcon(
        SystemSymbols::tinted(QStringLiteral("xmark.circle.fill"), 22, AppTheme::mutedInk(), devicePixelRatioF()));
    closeIcon->setIconSize(QSize(22, 22));
    closeIcon->setAutoRaise(true);
    closeIcon->setAccessibleName(AppLocalization::string("common.close"));
    closeIcon->setToolTip(AppLocalization::string("common.close"));
    // The icon rejects and the button at the bottom accepts. Both end the dialog, but code
    // listening to finished receives different results.
    connect(closeIcon, &QToolButton::clicked, this, &QDialog::reject);
    closeRow->addWidget(closeIcon);
    layout->addLayout(closeRow);

    layout->addWidget(new Emblem(this), 0, Qt::AlignHCenter);

    auto *heading = plainTextLabel(
        AppLocalization::string("sponsor.sheet.title"), ComponentFont::title3(QFont::Bold), AppTheme::ink(), this);
    heading->setAlignment(Qt::AlignHCenter);
    heading->setObjectName(QStringLiteral("sponsor.title"));
    layout->addWidget(heading);
    auto *lines = plainTextLabel(AppLocalization::string("sponsor.sheet.line1") + QLatin1Char('\n')
            + AppLocalization::string("sponsor.sheet.line2"),
        ComponentFont::footnote(), AppTheme::mutedInk(), this);
    lines->setObjectName(QStringLiteral("sponsor.lines"));
    lines->setAlignment(Qt::AlignHCenter);
    lines->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(lines);

    layout->addWidget(new QrCard(this), 0, Qt::AlignHCenter);

    auto *note = plainTextLabel(
        AppLocalization::string("sponsor.sheet.note"), ComponentFont::sized(11), AppTheme::mutedInk(), this);
    note->setAlignment(Qt::AlignHCenter);
    layout->addWidget(note);

    auto *close = new QPushButton(AppLocalization::string("sponsor.sheet.close"), this);
    close->setObjectName(QStringLiteral("sponsor.close"));
    close->setFont(ComponentFont::subheadline(QFont::DemiBold));
    close->setCursor(Qt::PointingHandCursor);
    close->setMaximumWidth(180);
    close->setMinimumWidth(180);
    close->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 16px;"
                                        " padding: 9px 0; } QPushButton:focus { border: 2px solid %2; }")
                             .arg(AppTheme::teal().name(), AppTheme::ink().name()));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addSpacing(2);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // The fixed width keeps the layout from setting the height: wrapped texts take what they
    // need at that width, so nothing is squeezed over the code.
    setMinimumHeight(layout->totalHeightForWidth(width()));
}

// Returns at once, unlike exec, with the sheet still open. The returned pointer is valid only
// until the sheet closes and is deleted, so a caller that keeps it needs a QPointer or the
// destroyed signal. Modality is set before show because changing it on a visible window has no
// effect until it is shown again.
MacSponsorSheetView *MacSponsorSheetView::present(QWidget *parent)
{
    auto *sheet = new MacSponsorSheetView(parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setModal(true);
    sheet->show();
    return sheet;
}

#include "moc_MacSponsorSheetView.cpp"
