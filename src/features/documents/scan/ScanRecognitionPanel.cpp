#include "features/documents/scan/ScanRecognitionPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBoundaryFinder>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/localization/AppLocalization.h"
#include "platform/settings/Settings.h"
#include "platform/ui/HapticFeedback.h"
#include "platform/ui/SystemSymbols.h"
#include "shared/AppTheme.h"
#include "shared/components/ComponentFont.h"
#include "shared/components/LineLimitedLabel.h"
#include "shared/components/PlainTextLabel.h"

namespace {

const QColor doneGreen(0x2E, 0xA0, 0x4F);

QString borderedStyle(const QColor &tint)
{
    return QStringLiteral("QPushButton, QToolButton { color: %1; background: %2; border: 1px solid %3;"
                          " border-radius: 7px; padding: 4px 8px; }"
                          "QPushButton:disabled, QToolButton:disabled { color: %4; border-color: %5; }")
        .arg(tint.name(), AppTheme::rgba(tint, 18), AppTheme::rgba(tint, 60), AppTheme::rgba(AppTheme::mutedInk(), 120),
            AppTheme::rgba(AppTheme::mutedInk(), 40));
}

QPushButton *bordered(const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void label(QPushButton *button, const QString &key, const QString &symbol, const QColor &tint)
{
    const QString title = AppLocalization::string(key);
    button->setText(title);
    button->setAccessibleName(title);
    button->setIcon(QIcon(SystemSymbols::tinted(symbol, 14, tint, button->devicePixelRatioF())));
    button->setStyleSheet(borderedStyle(tint));
}

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

} // namespace

ScanRecognitionPanel::ScanRecognitionPanel(HapticFeedback &haptics, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_haptics(haptics)
    , m_clock(clock)
    , m_fontSize(storedFontSize())
{
    setObjectName(QStringLiteral("scan-ocr-panel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(
        SystemSymbols::tinted(QStringLiteral("text.viewfinder"), 16, AppTheme::teal(), devicePixelRatioF()));
    header->addWidget(icon);
    header->addWidget(plainTextLabel(
        AppLocalization::string(QStringLiteral("识别文字")), ComponentFont::headline(), AppTheme::ink(), this));
    header->addStretch(1);
    m_smaller = bordered(QStringLiteral("ocr-font-smaller"), this);
    m_smaller->setIcon(QIcon(SystemSymbols::tinted(QStringLiteral("textformat.size.smaller"), 12, AppTheme::teal())));
    m_smaller->setToolTip(AppLocalization::string(QStringLiteral("ocr.font-size.smaller")));
    m_smaller->setAccessibleName(m_smaller->toolTip());
    m_smaller->setStyleSheet(borderedStyle(AppTheme::teal()));
    connect(m_smaller, &QPushButton::clicked, this, [this] {
        if (m_fontSize > smallestFontSize)
            setFontSize(m_fontSize - 2);
    });
    header->addWidget(m_smaller);
    m_sizeMenu = new QToolButton(this);
    m_sizeMenu->setObjectName(QStringLiteral("ocr-font-menu"));
    m_sizeMenu->setPopupMode(QToolButton::InstantPopup);
    m_sizeMenu->setStyleSheet(borderedStyle(AppTheme::teal()));
    auto *menu = new QMenu(m_sizeMenu);
    const std::pair<const char *, double> choices[]
        = {{"14 pt", 14}, {"16 pt (标准)", 16}, {"18 pt (大号)", 18}, {"20 pt (更大)", 20}, {"24 pt (超大)", 24}};
    for (const auto &[key, size] : choices) {
        QAction *action = menu->addAction(AppLocalization::string(QString::fromUtf8(key)));
        action->setObjectName(QStringLiteral("ocr-font-size-%1").arg(int(size)));
        connect(action, &QAction::triggered, this, [this, size] { setFontSize(size); });
    }
    m_sizeMenu->setMenu(menu);
    header->addWidget(m_sizeMenu);
    m_larger = bordered(QStringLiteral("ocr-font-larger"), this);
    m_larger->setIcon(QIcon(SystemSymbols::tinted(QStringLiteral("textformat.size.larger"), 12, AppTheme::teal())));
    m_larger->setToolTip(AppLocalization::string(QStringLiteral("ocr.font-size.larger")));
    m_larger->setAccessibleName(m_larger->toolTip());
    m_larger->setStyleSheet(borderedStyle(AppTheme::teal()));
    connect(m_larger, &QPushButton::clicked, this, [this] {
        if (m_fontSize < largestFontSize)
            setFontSize(m_fontSize + 2);
    });
    header->addWidget(m_larger);
    column->addLayout(header);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_edit = bordered(QStringLiteral("ocr-edit"), this);
    connect(m_edit, &QPushButton::clicked, this, &ScanRecognitionPanel::toggleEditing);
    m_copy = bordered(QStringLiteral("ocr-copy"), this);
    connect(m_copy, &QPushButton::clicked, this, &ScanRecognitionPanel::copy);
    m_export = bordered(QStringLiteral("ocr-export"), this);
    label(m_export, QStringLiteral("导出TXT"), QStringLiteral("square.and.arrow.up"), AppTheme::teal());
    connect(m_export, &QPushButton::clicked, this, &ScanRecognitionPanel::exportRequested);
    for (QPushButton *button : {m_edit, m_copy, m_export})
        actions->addWidget(button, 1);
    column->addLayout(actions);

    m_collapsed = new LineLimitedLabel(QString(), 8, this);
    m_collapsed->setObjectName(QStringLiteral("ocr-text"));
    m_collapsed->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_collapsed);
    m_full = plainTextLabel(QString(), font(), AppTheme::ink(), this);
    m_full->setObjectName(QStringLiteral("ocr-text-full"));
    m_full->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_full);
    m_expand = new QPushButton(this);
    m_expand->setObjectName(QStringLiteral("ocr-expand"));
    m_expand->setFlat(true);
    m_expand->setCursor(Qt::PointingHandCursor);
    connect(m_expand, &QPushButton::clicked, this, &ScanRecognitionPanel::toggleExpanded);
    column->addWidget(m_expand, 0, Qt::AlignLeft);

    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("ocr-editor"));
    m_editor->setMinimumHeight(180);
    m_editor->setTabChangesFocus(true);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: %1; border: 1px solid %2;"
                                           " border-radius: 10px; padding: 6px; }")
                                .arg(AppTheme::ink().name(), AppTheme::rgba(AppTheme::teal(), 110)));
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        const QString edited = m_editor->toPlainText();
        if (edited == m_text)
            return;
        m_text = edited;
        Q_EMIT textEdited(m_text);
    });
    column->addWidget(m_editor);
    m_hint = plainTextLabel(AppLocalization::string(QStringLiteral("可直接修改错字或标点，导出将使用修改后的文本")),
        ComponentFont::footnote(), AppTheme::mutedInk(), this);
    m_hint->setAlignment(Qt::AlignRight);
    column->addWidget(m_hint);
    refresh();
}

double ScanRecognitionPanel::storedFontSize()
{
    bool ok = false;
    const double stored = Settings::standard().value(fontSizeSettingKey, defaultFontSize).toDouble(&ok);
    return ok ? stored : defaultFontSize;
}

bool ScanRecognitionPanel::needsExpandButton(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || graphemeCount(text) > collapsedCharacterLimit;
}

void ScanRecognitionPanel::setText(const QString &text)
{
    if (text == m_text && m_editor->toPlainText() == text)
        return;
    m_text = text;
    if (m_editor->toPlainText() != text)
        m_editor->setPlainText(text);
    refresh();
}

void ScanRecognitionPanel::setFontSize(double size)
{
    m_fontSize = size;
    Settings::standard().setValue(fontSizeSettingKey, size);
    refresh();
}

void ScanRecognitionPanel::toggleEditing()
{
    m_editing = !m_editing;
    refresh();
}

void ScanRecognitionPanel::toggleExpanded()
{
    m_expanded = !m_expanded;
    refresh();
}

void ScanRecognitionPanel::copy()
{
    QApplication::clipboard()->setText(m_text);
    m_haptics.play(HapticFeedback::Event::medium);
    // Each copy ends its own copied state; a second one does not extend the first.
    m_copied = true;
    m_clock.singleShot(copiedStateDuration, this, [this] {
        m_copied = false;
        refresh();
    });
    refresh();
}

void ScanRecognitionPanel::refresh()
{
    QFont textFont = font();
    textFont.setPointSizeF(m_fontSize);
    m_smaller->setEnabled(m_fontSize > smallestFontSize);
    m_larger->setEnabled(m_fontSize < largestFontSize);
    m_sizeMenu->setText(AppLocalization::format(QStringLiteral("%lld pt"), {qint64(m_fontSize)}));

    if (m_editing)
        label(m_edit, QStringLiteral("完成编辑"), QStringLiteral("checkmark"), doneGreen);
    else
        label(m_edit, QStringLiteral("修错字"), QStringLiteral("pencil"), AppTheme::teal());
    if (hasCopiedText())
        label(m_copy, QStringLiteral("已复制"), QStringLiteral("checkmark"), doneGreen);
    else
        label(m_copy, QStringLiteral("复制"), QStringLiteral("doc.on.doc"), AppTheme::teal());

    m_collapsed->setFont(textFont);
    m_collapsed->setFullText(m_text);
    m_full->setFont(textFont);
    m_full->setText(m_text);
    m_editor->setFont(textFont);
    const bool expandable = needsExpandButton(m_text);
    m_collapsed->setVisible(!m_editing && !m_expanded);
    m_full->setVisible(!m_editing && m_expanded);
    m_expand->setVisible(!m_editing && expandable);
    m_expand->setText(AppLocalization::string(m_expanded ? QStringLiteral("收起全文") : QStringLiteral("展开全文")));
    m_expand->setIcon(QIcon(SystemSymbols::tinted(
        m_expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"), 12, AppTheme::teal())));
    m_expand->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; }").arg(AppTheme::teal().name()));
    m_editor->setVisible(m_editing);
    m_hint->setVisible(m_editing);
}

#include "moc_ScanRecognitionPanel.cpp"
