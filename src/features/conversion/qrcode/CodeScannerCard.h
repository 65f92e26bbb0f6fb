#pragma once

#include <QWidget>

#include <functional>

#include "platform/threading/Clock.h"

class QLabel;
class QRCodeToolState;
class QVBoxLayout;

// The code tool's reader: a photo from the library or an image file, the outcome line, the
// last copy notice, and one row per decoded text with the actions its kind offers (open, dial,
// mail, copy, share). Texts are shown as plain text only.
class CodeScannerCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int noticeMilliseconds = 2000;

    // `clock` times the notices.
    CodeScannerCard(QRCodeToolState &state, std::function<void()> pickPhoto, std::function<void()> pickFile,
        Clock &clock, QWidget *parent = nullptr);

    // Shows `message` for two seconds; a newer, different notice stays its own full time.
    void notifyAction(const QString &message);

private:
    QWidget *decodedRow(const QString &text, QWidget *parent);
    void refresh();

    QRCodeToolState &m_state;
    Clock &m_clock;
    QLabel *m_scanMessage = nullptr;
    QLabel *m_actionMessage = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QStringList m_shownContents;
};
