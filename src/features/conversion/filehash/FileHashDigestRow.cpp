/*
 * Draws one clickable tile for a digest and keeps its look in step with two flags. The constructor
 * builds the labels and fixes the algorithm and digest for the life of the row; setMarks then
 * restyles those labels and asks for a repaint, in which paintEvent picks the background from the
 * matched flag. A press is left to the signals of QAbstractButton, as nothing here touches the
 * clipboard.
 */
#include "features/conversion/filehash/FileHashDigestRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

FileHashDigestRow::FileHashDigestRow(HashAlgorithm algorithm, const QString &digest, QWidget *parent)
    : QAbstractButton(parent)
    , m_algorithm(algorithm)
    , m_digest(digest)
{
    const QString name = HashAlgorithms::rawValue(algorithm);
    setObjectName(QStringLiteral("file-hash-row-") + name);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(name);
    setAccessibleDescription(digest);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    m_name = new QLabel(name, this);
    m_name->setFont(ComponentFont::sized(10.5, QFont::Bold));
    top->addWidget(m_name);
    m_badge = new QLabel(AppLocalization::string(QStringLiteral("file-tools.已匹配")), this);
    m_badge->setObjectName(QStringLiteral("file-hash-matched-badge"));
    m_badge->setFont(ComponentFont::sized(9.5, QFont::Bold));
    m_badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 7px; padding: 2px 6px;")
                               .arg(AppTheme::teal().name()));
    top->addWidget(m_badge);
    top->addStretch(1);
    m_hintIcon = new QLabel(this);
    top->addWidget(m_hintIcon);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("file-hash-copy-hint"));
    m_hint->setFont(ComponentFont::sized(9.5));
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::mutedInk().name()));
    top->addWidget(m_hint);
    column->addLayout(top);

    // No member keeps this label, because the digest never changes after construction. Its text
    // gets separators between the characters below, so code that needs the real value must use
    // digest().
    auto *value = new QLabel(digest, this);
    value->setObjectName(QStringLiteral("file-hash-digest"));
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    QFont mono = ComponentFont::sized(11);
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    value->setFont(mono);
    // Hex has no break points: let Qt break anywhere so a long digest wraps onto two lines.
    // The breaks are for the eye only: assistive tools read the digest itself.
    value->setText(digest.split(QString(), Qt::SkipEmptyParts).join(QChar(0x200B)));
    value->setAccessibleName(digest);
    value->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::ink().name()));
    column->addWidget(value);
    // Lets the mouse pass through the labels so the whole tile acts as one button. This must come
    // after the last label is created, since findChildren sees only those that exist.
    for (QLabel *label : findChildren<QLabel *>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Gives the badge, hint and icon their first state, which needs the labels above to exist
    // already.
    setMarks(false, false);
}

void FileHashDigestRow::setMarks(bool matched, bool copied)
{
    m_matched = matched;
    m_copied = copied;
    m_name->setStyleSheet(QStringLiteral("color: %1;").arg((matched ? AppTheme::teal() : AppTheme::ink()).name()));
    m_badge->setVisible(matched);
    m_hint->setText(
        AppLocalization::string(copied ? QStringLiteral("file-tools.已复制") : QStringLiteral("file-tools.点击复制")));
    m_hintIcon->setPixmap(SystemSymbols::tinted(copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), 11,
        AppTheme::mutedInk(), devicePixelRatioF()));
    // The fill and border depend on m_matched in paintEvent, so the row itself needs a repaint
    // besides its labels.
    update();
}

QSize FileHashDigestRow::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

void FileHashDigestRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset is half the 1.5 border width, so the stroke centred on this edge stays inside the
    // widget: a row 300 wide gets a box from 0.75 to 299.25 and a border from 0 to 300.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    QColor fill = m_matched ? AppTheme::teal() : QColor(Qt::white);
    fill.setAlphaF(m_matched ? 0.12 : 0.85);
    painter.fillPath(shape, fill);
    if (m_matched)
        painter.strokePath(shape, QPen(AppTheme::teal(), 1.5));
}

#include "moc_FileHashDigestRow.cpp"
