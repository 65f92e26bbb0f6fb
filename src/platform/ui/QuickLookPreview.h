#pragma once

#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "platform/ui/MediaPlayerTexts.h"

class QVBoxLayout;

// Shows one file of a list in full inside the application, with a body chosen by the file's
// type: the picture of an image, the pages of a PDF, a player for video and audio, the start
// of a text file, else the file's icon, name and size. Reading and decoding run off the GUI
// thread; a file that cannot be read falls back to the icon, name and size.
class QuickLookPreview final : public QWidget
{
    Q_OBJECT

public:
    enum class BodyKind { image, pdf, video, audio, text, file };

    struct Texts
    {
        MediaPlayerTexts media;
        // Sizes are written in this locale.
        QLocale locale;
        // Shown on a PDF page that cannot be drawn, for its number (from 1).
        std::function<QString(int number)> pageNotDrawn;
    };

    // Text files show at most this many bytes.
    static constexpr qint64 textByteLimit = 256 * 1024;
    // Longer lines are shown in pieces of this many characters.
    static constexpr qsizetype longestShownLine = 4096;
    // Pictures are decoded with their longer side at most this many pixels.
    static constexpr int imagePixelLimit = 4096;

    explicit QuickLookPreview(const Texts &texts, QWidget *parent = nullptr);

    // Replaces the files; the shown file is reloaded only when the list differs.
    void setPaths(const QStringList &paths);
    const QStringList &paths() const { return m_paths; }
    // Shows the file at `index` (clamped to the list).
    void setCurrentIndex(int index);
    int currentIndex() const { return m_index; }

    // The body for a file, from its name's type.
    static BodyKind bodyKind(const QString &path);
    // The body shown now (null for an empty list), with the object name "quicklook-" followed
    // by "image", "pdf", "video", "audio", "text" or "file".
    QWidget *body() const { return m_body; }
    BodyKind currentBodyKind() const { return m_bodyKind; }

private:
    void rebuild();
    void showBody(QWidget *body, BodyKind kind);
    QWidget *fileBody(const QString &path);
    QWidget *imageBody(const QString &path);
    QWidget *pdfBody(const QString &path);
    QWidget *textBody(const QString &path);

    Texts m_texts;
    QStringList m_paths;
    int m_index = 0;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    BodyKind m_bodyKind = BodyKind::file;
};
