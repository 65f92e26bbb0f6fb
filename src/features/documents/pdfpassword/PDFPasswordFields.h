#pragma once

#include <QWidget>

#include "features/documents/pdfpassword/PDFPasswordMode.h"
#include "features/documents/pdfpassword/PDFPasswordStrength.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The password card of the PDF password screen: the heading with the paste control, the
// password field, in protect mode the strength meter and the confirmation field. Both fields
// are masked unless their eye button is on; the clipboard is read only when paste is pressed.
class PDFPasswordFields final : public QWidget
{
    Q_OBJECT

public:
    // Longest clipboard text the paste control takes, in characters as read.
    static constexpr int maximumPasteLength = 64;

    explicit PDFPasswordFields(QWidget *parent = nullptr);

    void setMode(PDFPasswordMode mode);
    PDFPasswordMode mode() const { return m_mode; }

    QString password() const;
    QString confirmation() const;
    // Empties both fields (and their undo history) without counting as an edit.
    void clearTexts();

    PDFPasswordStrength strength() const { return PDFPasswordStrength::evaluate(password()); }

    // Fills the password (and in protect mode the confirmation) from the clipboard when it holds
    // a text of 1 to 64 characters; otherwise changes nothing. Returns whether it filled.
    bool pasteFromClipboard();

Q_SIGNALS:
    // The user typed in a field or pasted.
    void edited();

private:
    void refresh();

    PDFPasswordMode m_mode = PDFPasswordMode::protect;
    QLabel *m_heading = nullptr;
    QPushButton *m_paste = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirmation = nullptr;
    // The screen writes the fields itself: their changes are no edit.
    bool m_writing = false;
    QWidget *m_confirmationRow = nullptr;
    QWidget *m_strengthBlock = nullptr;
    QLabel *m_strengthLabel = nullptr;
    class PDFPasswordStrengthMeter *m_meter = nullptr;
};
