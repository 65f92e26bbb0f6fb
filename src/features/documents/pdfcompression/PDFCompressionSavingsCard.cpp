/*
 * Builds the whole savings card once, in the constructor, from sizes and savings worked out by the
 * caller; nothing updates it later, so a new result needs a new card. A header with the percentage
 * badge comes first, then a painted bar, then a row of three captioned sizes. The badge and the
 * saved amount are kept as label pointers, and the text accessors read back exactly what those
 * labels show.
 */
#include "features/documents/pdfcompression/PDFCompressionSavingsCard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/documents/pdfcompression/PDFCompressionWidgets.h"
#include "platform/format/ByteCountFormatter.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/ToolSurfaceCard.h"

using PDFCompressionWidgets::plainLabel;

namespace {

// Shared by the saved amount and the right end of the badge's gradient, so the two match.
const QColor savedGreen(0x34, 0xc7, 0x59);

// A faint track with the output's share filled from the leading edge.
class SavingsBar final : public QWidget
{
public:
    SavingsBar(const PDFCompressionSavings &savings, QWidget *parent)
        : QWidget(parent)
        , m_savings(savings)
    {
        setObjectName(QStringLiteral("pdf-compression-savings-bar"));
        setFixedHeight(12);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    // Paints the full track first and the fill over it, both with a corner radius of 6, half the
    // fixed height of 12, which gives round ends.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor track = AppTheme::mutedInk();
        track.setAlpha(36);
        const QRectF bounds = rect();
        painter.setBrush(track);
        painter.drawRoundedRect(bounds, 6, 6);
        // fillWidth() never goes under 20, which can be more than a very narrow bar has: at a
        // width of 15 it returns 20 and the minimum brings it back to 15. At a width of 200 and a
        // ratio of 0.05 the share would be 10, and 20 is drawn.
        const double fill = std::min(bounds.width(), m_savings.fillWidth(bounds.width()));
        painter.setBrush(AppTheme::teal());
        painter.drawRoundedRect(QRectF(bounds.topLeft(), QSizeF(fill, bounds.height())), 6, 6);
    }

private:
    PDFCompressionSavings m_savings;
};

// Stacks a small muted caption over a bold coloured value and returns the column, owned by
// `parent`. The object name goes on the value label, not on the column, so a search by that name
// finds the text of the figure itself.
QWidget *figure(const QString &caption, const QString &value, const QColor &color, const QString &objectName,
    Qt::Alignment alignment, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel *top = plainLabel(caption, column, false);
    top->setFont(ComponentFont::footnote());
    // A widget hands out its palette read-only, so the colour is changed in a copy and set back;
    // the same is done for the value below.
    QPalette muted = top->palette();
    muted.setColor(QPalette::WindowText, AppTheme::mutedInk());
    top->setPalette(muted);
    top->setAlignment(alignment);
    QLabel *bottom = plainLabel(value, column, false);
    bottom->setObjectName(objectName);
    bottom->setFont(ComponentFont::headline(QFont::Bold));
    QPalette tinted = bottom->palette();
    tinted.setColor(QPalette::WindowText, color);
    bottom->setPalette(tinted);
    bottom->setAlignment(alignment);
    layout->addWidget(top);
    layout->addWidget(bottom);
    return column;
}

} // namespace

// `savings` must have been computed from the same two sizes: the card shows all of them side by
// side and does not check that they agree.
PDFCompressionSavingsCard::PDFCompressionSavingsCard(
    qint64 originalSize, qint64 outputSize, const PDFCompressionSavings &savings, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pdf-compression-savings"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *surface = new ToolSurfaceCard(AppTheme::teal(), this);
    outer->addWidget(surface);
    QVBoxLayout *layout = surface->contentLayout();
    layout->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(PDFCompressionWidgets::symbolRow(QStringLiteral("bolt.fill"),
        AppLocalization::string(QStringLiteral("压缩成果对比")), AppTheme::ink(),
        QStringLiteral("pdf-compression-savings-title"), surface));
    header->addStretch(1);
    m_percent = plainLabel(
        AppLocalization::format(QStringLiteral("pdf.saved-percent"), {qlonglong(savings.percent)}), surface, false);
    m_percent->setObjectName(QStringLiteral("pdf-compression-saved-percent"));
    m_percent->setFont(ComponentFont::subheadline(QFont::Bold));
    // The gradient takes its colours as names such as "#34c759", filled in for %1 and %2 when the
    // card is built.
    m_percent->setStyleSheet(
        QStringLiteral("QLabel { color: white; border-radius: 11px; padding: 3px 10px;"
                       " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2); }")
            .arg(AppTheme::teal().name(), savedGreen.name()));
    header->addWidget(m_percent);
    layout->addLayout(header);

    layout->addWidget(new SavingsBar(savings, surface));

    const QLocale locale = AppLocalization::selectedLocale();
    auto *figures = new QHBoxLayout;
    figures->addWidget(figure(AppLocalization::string(QStringLiteral("pdf.original-size")),
        ByteCountFormatter::string(originalSize, locale), AppTheme::ink(),
        QStringLiteral("pdf-compression-original-bytes"), Qt::AlignLeading, surface));
    figures->addStretch(1);
    auto *arrow = new QLabel(surface);
    arrow->setPixmap(
        SystemSymbols::tinted(QStringLiteral("arrow.right"), 14, AppTheme::mutedInk(), surface->devicePixelRatioF()));
    figures->addWidget(arrow);
    figures->addStretch(1);
    figures->addWidget(figure(AppLocalization::string(QStringLiteral("pdf.output-size")),
        ByteCountFormatter::string(outputSize, locale), AppTheme::teal(),
        QStringLiteral("pdf-compression-output-bytes"), Qt::AlignLeading, surface));
    figures->addStretch(1);
    // savedBytes is a positive amount, so the minus sign that marks the reduction is put in front
    // of the formatted text.
    const QString savedText = QStringLiteral("-") + ByteCountFormatter::string(savings.savedBytes, locale);
    QWidget *saved = figure(AppLocalization::string(QStringLiteral("pdf.saved-size")), savedText, savedGreen,
        QStringLiteral("pdf-compression-saved-bytes"), Qt::AlignTrailing, surface);
    // figure() returns the column, so the value label is fetched by the name just given to it. The
    // two names must stay equal, or the pointer is null and savedText() would dereference it.
    m_saved = saved->findChild<QLabel *>(QStringLiteral("pdf-compression-saved-bytes"));
    figures->addWidget(saved);
    layout->addLayout(figures);
}

QString PDFCompressionSavingsCard::percentText() const
{
    return m_percent->text();
}

QString PDFCompressionSavingsCard::savedText() const
{
    return m_saved->text();
}

#include "moc_PDFCompressionSavingsCard.cpp"
