#include "features/documents/pdfpassword/PDFPasswordFields.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"

// A 4-point bar filled to the strength's ratio in its colour.
class PDFPasswordStrengthMeter final : public QWidget
{
public:
    explicit PDFPasswordStrengthMeter(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("pdf-password-strength-meter"));
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setStrength(const PDFPasswordStrength &strength)
    {
        m_strength = strength;
        update();
    }
    const PDFPasswordStrength &strength() const { return m_strength; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor track = AppTheme::mutedInk();
        track.setAlphaF(0.15f);
        painter.setBrush(track);
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
        const qreal filled = width() * m_strength.ratio;
        if (filled > 0) {
            painter.setBrush(m_strength.color);
            painter.drawRoundedRect(QRectF(0, 0, filled, height()), 2, 2);
        }
    }

private:
    PDFPasswordStrength m_strength;
};

namespace {

// A masked line edit on a white outlined card, with an eye button that shows it in clear.
QWidget *secretRow(const QString &objectName, const QString &placeholder, QLineEdit *&field, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(objectName + QStringLiteral("-row"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 10px; }")
                           .arg(row->objectName(), AppTheme::mutedInk().lighter(160).name()));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 4, 6, 4);

    field = new QLineEdit(row);
    field->setObjectName(objectName);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(
        Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 6px 0; }"));
    layout->addWidget(field, 1);

    auto *eye = new QToolButton(row);
    eye->setObjectName(objectName + QStringLiteral("-visibility"));
    eye->setCheckable(true);
    eye->setAutoRaise(true);
    eye->setCursor(Qt::PointingHandCursor);
    eye->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    const auto showState = [eye, field](bool visible) {
        field->setEchoMode(visible ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIcon(QIcon(SystemSymbols::tinted(visible ? QStringLiteral("eye.slash") : QStringLiteral("eye"), 16,
            AppTheme::mutedInk(), eye->devicePixelRatioF())));
        const QString label = visible ? AppLocalization::string(QStringLiteral("pdf-password.hide-password"))
                                      : AppLocalization::string(QStringLiteral("pdf-password.show-password"));
        eye->setAccessibleName(label);
        eye->setToolTip(label);
    };
    showState(false);
    QObject::connect(eye, &QToolButton::toggled, eye, showState);
    layout->addWidget(eye);
    return row;
}

} // namespace

PDFPasswordFields::PDFPasswordFields(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pdf-password-fields"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("pdf-password-heading"));
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setFont(ComponentFont::headline());
    header->addWidget(m_heading);
    header->addStretch(1);
    const QString pasteText = AppLocalization::string(QStringLiteral("填入剪贴板"));
    m_paste = new QPushButton(pasteText, this);
    m_paste->setObjectName(QStringLiteral("pdf-password-paste"));
    m_paste->setAccessibleName(pasteText);
    m_paste->setFlat(true);
    m_paste->setCursor(Qt::PointingHandCursor);
    m_paste->setFont(ComponentFont::sized(11, QFont::Medium));
    m_paste->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("doc.on.clipboard"), 14, AppTheme::teal(), devicePixelRatioF())));
    m_paste->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; }").arg(AppTheme::teal().name()));
    connect(m_paste, &QPushButton::clicked, this, &PDFPasswordFields::pasteFromClipboard);
    header->addWidget(m_paste);
    layout->addLayout(header);

    layout->addWidget(secretRow(
        QStringLiteral("pdf-password-field"), AppLocalization::string(QStringLiteral("密码")), m_password, this));

    m_strengthBlock = new QWidget(this);
    auto *strengthLayout = new QVBoxLayout(m_strengthBlock);
    strengthLayout->setContentsMargins(0, 0, 0, 0);
    strengthLayout->setSpacing(4);
    m_strengthLabel = new QLabel(m_strengthBlock);
    m_strengthLabel->setObjectName(QStringLiteral("pdf-password-strength"));
    m_strengthLabel->setTextFormat(Qt::PlainText);
    m_strengthLabel->setFont(ComponentFont::sized(11, QFont::Medium));
    strengthLayout->addWidget(m_strengthLabel);
    m_meter = new PDFPasswordStrengthMeter(m_strengthBlock);
    strengthLayout->addWidget(m_meter);
    layout->addWidget(m_strengthBlock);

    m_confirmationRow = secretRow(QStringLiteral("pdf-password-confirmation"),
        AppLocalization::string(QStringLiteral("再次输入密码")), m_confirmation, this);
    layout->addWidget(m_confirmationRow);

    for (QLineEdit *field : {m_password, m_confirmation}) {
        connect(field, &QLineEdit::textChanged, this, &PDFPasswordFields::refresh);
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (!m_writing)
                Q_EMIT edited();
        });
    }
    refresh();
}

void PDFPasswordFields::setMode(PDFPasswordMode mode)
{
    m_mode = mode;
    refresh();
}

QString PDFPasswordFields::password() const
{
    return m_password->text();
}

QString PDFPasswordFields::confirmation() const
{
    return m_confirmation->text();
}

void PDFPasswordFields::clearTexts()
{
    // setText, unlike clear(), also drops the undo history that would bring the text back.
    // Emptied by the screen, the fields do not count as edited.
    m_writing = true;
    m_password->setText(QString());
    m_confirmation->setText(QString());
    m_writing = false;
}

bool PDFPasswordFields::pasteFromClipboard()
{
    const QString text = QApplication::clipboard()->text();
    const int length = PDFPasswordStrength::perceivedLength(text);
    if (length < 1 || length > maximumPasteLength)
        return false;
    // One edit for the pair, however many fields change.
    m_writing = true;
    m_password->setText(text);
    if (m_mode == PDFPasswordMode::protect)
        m_confirmation->setText(text);
    m_writing = false;
    Q_EMIT edited();
    return true;
}

void PDFPasswordFields::refresh()
{
    const bool protecting = m_mode == PDFPasswordMode::protect;
    m_heading->setText(protecting ? AppLocalization::string(QStringLiteral("设置打开密码"))
                                  : AppLocalization::string(QStringLiteral("输入已知密码")));
    m_confirmationRow->setVisible(protecting);
    m_strengthBlock->setVisible(protecting && !m_password->text().isEmpty());
    const PDFPasswordStrength current = strength();
    m_strengthLabel->setText(AppLocalization::format(QStringLiteral("密码强度: %@"), {current.title()}));
    m_strengthLabel->setStyleSheet(QStringLiteral("color: %1;").arg(current.color.name()));
    m_meter->setStrength(current);
}

#include "moc_PDFPasswordFields.cpp"
