#include "core/services/processing/ProcessingError.h"

#include "core/localization/AppLocalization.h"

ProcessingError ProcessingError::invalidOperation(const QString &text)
{
    return ProcessingError(Kind::invalidOperation, text);
}

ProcessingError ProcessingError::localized(const QString &key)
{
    ProcessingError error(Kind::invalidOperation, key);
    error.m_keyed = true;
    return error;
}

ProcessingError ProcessingError::unreadableFile(const QString &path)
{
    return ProcessingError(Kind::unreadableFile, path);
}

ProcessingError ProcessingError::refusedFile(const QString &text)
{
    return ProcessingError(Kind::mediaNotAvailable, text);
}

ProcessingError ProcessingError::invalidPDF(const QString &fileName)
{
    return ProcessingError(Kind::invalidPDF, fileName);
}

ProcessingError ProcessingError::passwordProtectedPDF(const QString &fileName)
{
    const QString tool = AppLocalization::string(QStringLiteral("tool.pdf-password.title"));
    if (fileName.isEmpty())
        return invalidOperation(AppLocalization::format(QStringLiteral("error.pdf-password-protected.format"), {tool}));
    return invalidOperation(
        AppLocalization::format(QStringLiteral("error.pdf-password-protected-named.format"), {fileName, tool}));
}

ProcessingError ProcessingError::from(const std::exception_ptr &caught)
{
    try {
        if (caught)
            std::rethrow_exception(caught);
    } catch (const ProcessingError &processing) {
        return processing;
    } catch (...) { }
    return ProcessingError(Kind::unableToWrite);
}

QString ProcessingError::localizationKey() const
{
    switch (m_kind) {
    case Kind::invalidOperation:
        return m_keyed ? m_payload : QString();
    case Kind::unreadableFile:
        return QStringLiteral("error.unreadable-file");
    case Kind::noInput:
        return QStringLiteral("error.no-input");
    case Kind::mediaNotAvailable:
        return QStringLiteral("error.media-not-available");
    case Kind::invalidPDF:
        return QStringLiteral("error.invalid-pdf");
    case Kind::invalidPageRange:
        return QStringLiteral("error.invalid-page-range");
    case Kind::tooManyPages:
        return QStringLiteral("error.too-many-pages");
    case Kind::invalidImageDimensions:
        return QStringLiteral("error.invalid-image-dimensions");
    case Kind::invalidVideoRange:
        return QStringLiteral("error.invalid-video-range");
    case Kind::invalidQRCodeContent:
        return QStringLiteral("error.invalid-qr-code-content");
    case Kind::foregroundExtractionFailed:
        return QStringLiteral("error.foreground-extraction-failed");
    case Kind::noAudioTrack:
        return QStringLiteral("error.no-audio-track");
    case Kind::unableToWrite:
        return QStringLiteral("error.unable-to-write");
    }
    return {};
}

QString ProcessingError::errorDescription() const
{
    if (m_keyed)
        return AppLocalization::string(m_payload);
    if (m_kind == Kind::invalidOperation || (m_kind == Kind::mediaNotAvailable && !m_payload.isEmpty()))
        return m_payload;
    if (m_kind == Kind::invalidPDF && !m_payload.isEmpty())
        return AppLocalization::format(QStringLiteral("error.invalid-pdf-named.format"), {m_payload});
    return AppLocalization::string(localizationKey());
}

const char *ProcessingError::what() const noexcept
{
    switch (m_kind) {
    case Kind::invalidOperation:
        return "invalidOperation";
    case Kind::unreadableFile:
        return "unreadableFile";
    case Kind::noInput:
        return "noInput";
    case Kind::mediaNotAvailable:
        return "mediaNotAvailable";
    case Kind::invalidPDF:
        return "invalidPDF";
    case Kind::invalidPageRange:
        return "invalidPageRange";
    case Kind::tooManyPages:
        return "tooManyPages";
    case Kind::invalidImageDimensions:
        return "invalidImageDimensions";
    case Kind::invalidVideoRange:
        return "invalidVideoRange";
    case Kind::invalidQRCodeContent:
        return "invalidQRCodeContent";
    case Kind::foregroundExtractionFailed:
        return "foregroundExtractionFailed";
    case Kind::noAudioTrack:
        return "noAudioTrack";
    case Kind::unableToWrite:
        return "unableToWrite";
    }
    return "ProcessingError";
}
