#pragma once

#include <QString>
#include <QWidget>

#include "platform/threading/Clock.h"

class HapticFeedback;
class LineLimitedLabel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The recognized text of the scan screen: a header with the font-size controls, the edit,
// copy and export buttons, and the text, read-only (at most 8 lines until expanded) or in an
// editor. The text is always shown as plain text. The font size is the persisted setting
// `fontSizeSettingKey`; the edit, expand and copied states last as long as the panel.
class ScanRecognitionPanel final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString fontSizeSettingKey = QStringLiteral("ocr.text.font.size");
    static constexpr double defaultFontSize = 16;
    static constexpr double smallestFontSize = 12;
    static constexpr double largestFontSize = 28;
    // How long the copy button shows its copied state, in milliseconds.
    static constexpr int copiedStateDuration = 2000;
    // Longer texts, in user-perceived characters, get the expand button.
    static constexpr int collapsedCharacterLimit = 160;

    // `clock` times the copied state.
    ScanRecognitionPanel(HapticFeedback &haptics, Clock &clock, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }

    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    bool isEditing() const { return m_editing; }
    bool isExpanded() const { return m_expanded; }
    bool hasCopiedText() const { return m_copied; }

    // The persisted font size, `defaultFontSize` when none is stored.
    static double storedFontSize();
    // Whether `text` is long enough for the expand button.
    static bool needsExpandButton(const QString &text);

    void toggleEditing();
    void toggleExpanded();
    // Puts the text on the clipboard and shows the copied state for two seconds.
    void copy();

Q_SIGNALS:
    // Every keystroke of the editor.
    void textEdited(const QString &text);
    void exportRequested();

private:
    void refresh();

    HapticFeedback &m_haptics;
    Clock &m_clock;
    QString m_text;
    double m_fontSize;
    bool m_editing = false;
    bool m_expanded = false;
    bool m_copied = false;

    QPushButton *m_smaller = nullptr;
    QToolButton *m_sizeMenu = nullptr;
    QPushButton *m_larger = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_export = nullptr;
    LineLimitedLabel *m_collapsed = nullptr;
    QLabel *m_full = nullptr;
    QPushButton *m_expand = nullptr;
    QPlainTextEdit *m_editor = nullptr;
    QLabel *m_hint = nullptr;
};
