#include "features/conversion/qrcode/CodeScannerCard.h"

#include <QDesktopServices>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "features/conversion/qrcode/QRCodeParsedContent.h"
#include "features/conversion/qrcode/QRCodeRowLinks.h"
#include "features/conversion/qrcode/QRCodeToolState.h"
#include "platform/ui/DesktopShare.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/PlainTextLabel.h"
#include "shared/components/ShareSheet.h"
#include "shared/components/ToolScreenCanvas.h"

namespace {

QColor blue()
{
    return AppTheme::accent(ToolCategory::conversion);
}

QPushButton *actionButton(const QString &title, bool prominent, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    const QColor teal = AppTheme::teal();
    button->setStyleSheet(prominent
            ? QStringLiteral("QPushButton { padding: 5px 12px; border-radius: 7px; border: none; "
                             "background: %1; color: white; }")
                  .arg(teal.name())
            : QStringLiteral("QPushButton { padding: 5px 12px; border-radius: 7px; "
                             "border: 1px solid %1; background: %2; color: %3; }")
                  .arg(AppTheme::rgba(teal, 90), AppTheme::rgba(teal, 24), teal.name()));
    return button;
}

// "qr-row-" and the last part of the button's key: "qr-row-copy-link", "qr-row-call", ...
QString rowButtonName(const char *titleKey)
{
    return QStringLiteral("qr-row-") + QString::fromLatin1(titleKey).section(QLatin1Char('.'), -1);
}

QLabel *detail(const QString &content, const QFont &font, const QColor &colour, bool selectable, QWidget *parent)
{
    QLabel *line = plainTextLabel(content, font, colour, parent);
    line->setObjectName(QStringLiteral("qr-row-detail"));
    if (selectable)
        line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

} // namespace

CodeScannerCard::CodeScannerCard(QRCodeToolState &state, std::function<void()> pickPhoto,
    std::function<void()> pickFile, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("qr-scanner-card"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(symbolLabel(QStringLiteral("photo.viewfinder"), AppLocalization::string("qr.scan.heading"),
        ComponentFont::headline(), blue(), this));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    auto *photos
        = actionButton(AppLocalization::string("qr.scan.photos"), false, QStringLiteral("qr-scan-photos"), this);
    photos->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("photo.on.rectangle"), 16, AppTheme::teal(), devicePixelRatioF())));
    photos->setMinimumHeight(40);
    connect(photos, &QPushButton::clicked, this, std::move(pickPhoto));
    buttons->addWidget(photos, 1);
    auto *files = actionButton(AppLocalization::string("qr.scan.files"), true, QStringLiteral("qr-scan-files"), this);
    files->setIcon(
        QIcon(SystemSymbols::tinted(QStringLiteral("folder.badge.plus"), 16, Qt::white, devicePixelRatioF())));
    files->setMinimumHeight(40);
    connect(files, &QPushButton::clicked, this, std::move(pickFile));
    buttons->addWidget(files, 1);
    layout->addLayout(buttons);

    m_scanMessage = plainTextLabel(QString(), ComponentFont::footnote(), AppTheme::mutedInk(), this);
    m_scanMessage->setObjectName(QStringLiteral("qr-scan-message"));
    layout->addWidget(m_scanMessage);
    m_actionMessage = plainTextLabel(QString(), ComponentFont::footnote(QFont::Medium), AppTheme::teal(), this);
    m_actionMessage->setObjectName(QStringLiteral("qr-action-message"));
    layout->addWidget(m_actionMessage);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(10);
    layout->addLayout(m_rows);

    connect(&m_state, &QRCodeToolState::changed, this, &CodeScannerCard::refresh);
    refresh();
}

void CodeScannerCard::notifyAction(const QString &message)
{
    m_state.setActionMessage(message);
    m_clock.singleShot(noticeMilliseconds, this, [this, message] {
        if (m_state.actionMessage() == message)
            m_state.setActionMessage(std::nullopt);
    });
}

QWidget *CodeScannerCard::decodedRow(const QString &decoded, QWidget *parent)
{
    const QRCodeParsedContent parsed = QRCodeParsedContent::parse(decoded);
    auto *row = new QFrame(parent);
    row->setObjectName(QStringLiteral("qr-decoded-row"));
    row->setStyleSheet(
        QStringLiteral("#qr-decoded-row { background: rgba(255, 255, 255, 204); border-radius: 14px; }"));
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    const auto header = [&](const char *key, const QString &symbol) {
        return symbolLabel(symbol, AppLocalization::string(key), ComponentFont::subheadline(QFont::Bold), blue(), row);
    };
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    const auto copyButton
        = [&](const char *titleKey, const char *noticeKey, const QString &value, bool secret, bool prominent) {
              auto *button = actionButton(AppLocalization::string(titleKey), prominent, rowButtonName(titleKey), row);
              connect(button, &QPushButton::clicked, this, [this, value, secret, noticeKey] {
                  DesktopShare::copyText(value, secret);
                  notifyAction(AppLocalization::string(noticeKey));
              });
              buttons->addWidget(button);
          };
    const auto shareButton = [&](const char *titleKey, const QString &value, const std::optional<QUrl> &link) {
        auto *button = actionButton(AppLocalization::string(titleKey), false, rowButtonName(titleKey), row);
        connect(button, &QPushButton::clicked, this,
            [this, button, value, link] { ShareSheet::popUnderText(value, link, button, this); });
        buttons->addWidget(button);
    };
    const auto openButton = [&](const char *titleKey, const QUrl &url) {
        auto *button = actionButton(AppLocalization::string(titleKey), true, rowButtonName(titleKey), row);
        connect(button, &QPushButton::clicked, this, [this, url] {
            if (m_state.openURL)
                m_state.openURL(url);
            else
                QDesktopServices::openUrl(url);
        });
        buttons->addWidget(button);
    };

    switch (parsed.kind) {
    case QRCodeParsedContent::Kind::wifi: {
        auto *top = new QHBoxLayout;
        top->addWidget(header("qr.row.wifi", QStringLiteral("wifi")), 1);
        QLabel *capsule
            = plainTextLabel(parsed.encryption, ComponentFont::sized(10.5, QFont::DemiBold), AppTheme::ink(), row);
        capsule->setObjectName(QStringLiteral("qr-row-encryption"));
        capsule->setWordWrap(false);
        capsule->setStyleSheet(QStringLiteral("QLabel { padding: 2px 6px; border-radius: 8px; background: %1; }")
                                   .arg(AppTheme::rgba(AppTheme::ink(), 20)));
        top->addWidget(capsule);
        column->addLayout(top);
        column->addWidget(detail(AppLocalization::format(QStringLiteral("qr.row.wifi.name"), {parsed.ssid}),
            ComponentFont::subheadline(), AppTheme::ink(), false, row));
        if (!parsed.password.isEmpty()) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPointSizeF(ComponentFont::subheadline().pointSizeF());
            column->addWidget(detail(AppLocalization::format(QStringLiteral("qr.row.wifi.password"), {parsed.password}),
                mono, AppTheme::mutedInk(), false, row));
            copyButton("qr.row.copy-password", "qr.row.copied-password", parsed.password, true, true);
        }
        copyButton("qr.row.copy-ssid", "qr.row.copied-ssid", parsed.ssid, false, false);
        shareButton("qr.row.share-config", decoded.trimmed(), std::nullopt);
        break;
    }
    case QRCodeParsedContent::Kind::phone:
        column->addWidget(header("qr.row.phone", QStringLiteral("phone.fill")));
        column->addWidget(detail(parsed.number, ComponentFont::title3(QFont::DemiBold), AppTheme::ink(), true, row));
        if (const auto dial = QRCodeRowLinks::dialLink(parsed.number))
            openButton("qr.row.call", *dial);
        copyButton("qr.row.copy-number", "qr.row.copied-number", parsed.number, false, false);
        shareButton("qr.row.share", parsed.number, std::nullopt);
        break;
    case QRCodeParsedContent::Kind::email:
        column->addWidget(header("qr.row.email", QStringLiteral("envelope.fill")));
        column->addWidget(detail(parsed.address, ComponentFont::subheadline(), AppTheme::ink(), true, row));
        if (const auto mail = QRCodeRowLinks::mailLink(parsed.address))
            openButton("qr.row.send-mail", *mail);
        copyButton("qr.row.copy-email", "qr.row.copied-email", parsed.address, false, false);
        shareButton("qr.row.share", parsed.address, std::nullopt);
        break;
    case QRCodeParsedContent::Kind::url: {
        column->addWidget(header("qr.row.url", QStringLiteral("link")));
        const QString absolute = parsed.url.toString(QUrl::FullyEncoded);
        // Shown with its escapes decoded, as the letters a person reads.
        QLabel *line = detail(
            parsed.url.toString(QUrl::PrettyDecoded), ComponentFont::subheadline(), AppTheme::ink(), true, row);
        // At most three lines.
        line->setMaximumHeight(QFontMetrics(line->font()).lineSpacing() * 3);
        line->setWordWrap(true);
        column->addWidget(line);
        openButton("qr.row.open-link", parsed.url);
        copyButton("qr.row.copy-link", "qr.row.copied-link", absolute, false, false);
        shareButton("qr.row.share", absolute, parsed.url);
        break;
    }
    case QRCodeParsedContent::Kind::text:
        column->addWidget(detail(parsed.content, ComponentFont::subheadline(), AppTheme::ink(), true, row));
        copyButton("qr.row.copy-content", "qr.row.copied-content", parsed.content, false, false);
        shareButton("qr.row.share", parsed.content, std::nullopt);
        break;
    }
    buttons->addStretch(1);
    column->addLayout(buttons);
    return row;
}

void CodeScannerCard::refresh()
{
    const std::optional<QString> scanMessage = m_state.scanMessage();
    m_scanMessage->setVisible(scanMessage.has_value());
    m_scanMessage->setText(scanMessage.value_or(QString()));
    m_actionMessage->setVisible(m_state.actionMessage().has_value());
    m_actionMessage->setText(m_state.actionMessage().value_or(QString()));
    if (m_shownContents == m_state.decodedContents() && m_rows->count() == m_shownContents.size())
        return;
    m_shownContents = m_state.decodedContents();
    ToolScreenCanvas::discardSections(m_rows);
    for (const QString &decoded : m_shownContents) {
        QWidget *row = decodedRow(decoded, this);
        m_rows->addWidget(row);
        row->show();
    }
}

#include "moc_CodeScannerCard.cpp"
