#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <exception>
#include <memory>

// The shared processing failure of the tools: one case and, for some cases, a payload; a failure
// that came from another exception keeps that exception's own words as its detail.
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
        // A failure that is no ProcessingError, told by the generic text its tool names.
        processingFailed,
        unableToWrite,
    };

    explicit ProcessingError(Kind kind)
        : m_kind(kind)
    { }

    static ProcessingError invalidOperation(const QString &text);
    // A tool's own text (invalidOperation) under the localization key `key`, looked up each time
    // it is shown, so it follows a language switch.
    static ProcessingError localized(const QString &key);
    // The same for a format text, with `arguments` (names, numbers) put in when it is shown.
    static ProcessingError localized(const QString &key, const QVariantList &arguments);
    // The format text of `key` with `inner`'s own text put in, both in the language of the moment
    // it is shown; `inner`'s detail stays the detail.
    static ProcessingError around(const QString &key, const ProcessingError &inner);
    // Several errors told together, one line each, each in the language of the moment; one
    // error is itself.
    static ProcessingError joined(const QList<ProcessingError> &lines);
    static ProcessingError unreadableFile(const QString &path);
    // A PDF that does not open, named by `fileName` in the text when it is not empty.
    static ProcessingError invalidPDF(const QString &fileName);
    // A PDF that opens only with a password: says so, names the PDF password tool and, when
    // `fileName` is not empty, the file.
    static ProcessingError passwordProtectedPDF(const QString &fileName = {});
    // A picked file a screen will not take in: mediaNotAvailable, shown as `text` (which names it).
    static ProcessingError refusedFile(const QString &text);
    // processingFailed told by the text of `key`; by "error.processing-failed" when it is empty.
    static ProcessingError genericFailure(const QString &key = {});
    // The error shown for what a task caught, the one translation of other exceptions: a
    // ProcessingError as it is; a PDF that does not open or draw as invalidPDF; a file operation
    // on a path as the format text of `pathKey` naming that path when one is given; anything else
    // (or nothing) as `generic`. The words of what was caught (for a file operation named by the
    // tool's text, the system's reason) are the detail.
    static ProcessingError from(const std::exception_ptr &caught,
        const ProcessingError &generic = ProcessingError::genericFailure(), const QString &pathKey = {});

    Kind kind() const { return m_kind; }
    // The text of `invalidOperation` or `refusedFile`, the key of `localized`, the path of
    // `unreadableFile`, the file name of `invalidPDF` (empty when it names none), or the text key
    // of `processingFailed`.
    const QString &payload() const { return m_payload; }
    // The words of the exception this error stands for, as that code wrote them (often English):
    // shown only below the error's own text. Empty for most errors; not part of equality.
    const QString &detail() const { return m_detail; }
    ProcessingError withDetail(const QString &detail) const;

    // The localization key of the case; for `invalidOperation` the key of `localized`, else empty.
    QString localizationKey() const;
    // The text shown to the user, in the current application language.
    QString errorDescription() const;
    // The same, with the detail on a line of its own below it when there is one.
    QString descriptionWithDetail() const;

    const char *what() const noexcept override;

    bool operator==(const ProcessingError &other) const
    {
        return m_kind == other.m_kind && m_keyed == other.m_keyed && m_payload == other.m_payload
            && m_arguments == other.m_arguments
            && (m_parts ? other.m_parts && *m_parts == *other.m_parts : !other.m_parts);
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
    // The arguments of a keyed format text; the error whose text is put in it, or the errors
    // joined.
    QVariantList m_arguments;
    std::shared_ptr<const QList<ProcessingError>> m_parts;
    QString m_detail;
};
