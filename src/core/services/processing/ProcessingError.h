#pragma once

#include <QString>

#include <exception>

// The shared processing failure of the tools: one case and, for three cases, a payload.
class ProcessingError final : public std::exception
{
public:
    enum class Kind {
        invalidOperation,
        unreadableFile,
        noInput,
        mediaNotAvailable,
        invalidPDF,
        invalidPageRange,
        tooManyPages,
        invalidImageDimensions,
        invalidVideoRange,
        invalidQRCodeContent,
        foregroundExtractionFailed,
        // A video without a sound track given to the audio extraction.
        noAudioTrack,
        unableToWrite,
    };

    explicit ProcessingError(Kind kind)
        : m_kind(kind)
    { }

    static ProcessingError invalidOperation(const QString &text);
    // A tool's own text (invalidOperation) under the localization key `key`, looked up each time
    // it is shown, so it follows a language switch.
    static ProcessingError localized(const QString &key);
    static ProcessingError unreadableFile(const QString &path);
    // A PDF that does not open, named by `fileName` in the text when it is not empty.
    static ProcessingError invalidPDF(const QString &fileName);
    // A PDF that opens only with a password: says so, names the PDF password tool and, when
    // `fileName` is not empty, the file.
    static ProcessingError passwordProtectedPDF(const QString &fileName = {});
    // A picked file a screen will not take in: mediaNotAvailable, shown as `text` (which names it).
    static ProcessingError refusedFile(const QString &text);
    // The error a task boundary reports for what it caught: a ProcessingError as it is,
    // anything else (or nothing) as unableToWrite.
    static ProcessingError from(const std::exception_ptr &caught);

    Kind kind() const { return m_kind; }
    // The text of `invalidOperation` or `refusedFile`, the key of `localized`, the path of
    // `unreadableFile`, or the file name of `invalidPDF` (empty when it names none).
    const QString &payload() const { return m_payload; }

    // The localization key of the case; for `invalidOperation` the key of `localized`, else empty.
    QString localizationKey() const;
    // The text shown to the user, in the current application language.
    QString errorDescription() const;

    const char *what() const noexcept override;

    bool operator==(const ProcessingError &other) const
    {
        return m_kind == other.m_kind && m_keyed == other.m_keyed && m_payload == other.m_payload;
    }

private:
    ProcessingError(Kind kind, QString payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    { }

    Kind m_kind;
    // The payload is a localization key.
    bool m_keyed = false;
    QString m_payload;
};
