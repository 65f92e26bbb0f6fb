/*
 * Builds the tools' errors and turns them into text at the moment they are shown. The factories
 * set a kind and a payload, and two marks decide how errorDescription reads them: the keyed flag
 * makes the payload a localization key, and the list of parts holds inner errors. The translation
 * in from maps what a task caught to one of these errors, and descriptionWithDetail puts the
 * caught words below the text. Errors are handled as values: withDetail returns a changed copy,
 * and copies share their parts as a constant list.
 */
#include "core/services/processing/ProcessingError.h"

#include "core/localization/AppLocalization.h"
#include "platform/files/FileOperationError.h"
#include "platform/pdf/PdfError.h"
#include "platform/threading/CancellationToken.h"

// The text is stored as it stands and stays in the language it was made in, unlike a keyed error.
ProcessingError ProcessingError::invalidOperation(const QString &text)
{
    return ProcessingError(Kind::invalidOperation, text);
}

ProcessingError ProcessingError::localized(const QString &key)
{
    ProcessingError error(Kind::invalidOperation, key);
    // Without this flag the key itself would be shown to the user as the text.
    error.m_keyed = true;
    return error;
}

ProcessingError ProcessingError::localized(const QString &key, const QVariantList &arguments)
{
    ProcessingError error = localized(key);
    error.m_arguments = arguments;
    return error;
}

ProcessingError ProcessingError::around(const QString &key, const ProcessingError &inner)
{
    ProcessingError error = localized(key);
    error.m_parts = std::make_shared<const QList<ProcessingError>>(QList<ProcessingError> {inner});
    // descriptionWithDetail reads only the outer error's detail, so the inner one has to be copied
    // up.
    error.m_detail = inner.m_detail;
    return error;
}

ProcessingError ProcessingError::joined(const QList<ProcessingError> &lines)
{
    if (lines.size() == 1)
        return lines.first();
    // Parts without the keyed flag mark a joined error. An empty list gives an empty description,
    // and the parts' own details are not carried over.
    ProcessingError error(Kind::invalidOperation);
    error.m_parts = std::make_shared<const QList<ProcessingError>>(lines);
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
    // Both texts are formatted here, so the result is a plain invalidOperation whose wording no
    // longer follows a language switch.
    const QString tool = AppLocalization::string(QStringLiteral("tool.pdf-password.title"));
    if (fileName.isEmpty())
        return invalidOperation(AppLocalization::format(QStringLiteral("error.pdf-password-protected.format"), {tool}));
    return invalidOperation(
        AppLocalization::format(QStringLiteral("error.pdf-password-protected-named.format"), {fileName, tool}));
}

ProcessingError ProcessingError::genericFailure(const QString &key)
{
    return ProcessingError(Kind::processingFailed, key);
}

ProcessingError ProcessingError::from(
    const std::exception_ptr &caught, const ProcessingError &generic, const QString &pathKey)
{
    // Rethrowing lets the handlers sort the exception by type. They are tried in order, so
    // ProcessingError, itself a std::exception, has to come before the general handler. A null
    // pointer throws nothing and ends at the generic error below.
    try {
        if (caught)
            std::rethrow_exception(caught);
    } catch (const ProcessingError &processing) {
        return processing;
    } catch (const CancellationError &) {
        // Says nothing worth a detail.
    } catch (const PdfError &pdf) {
        // Trouble with the document itself becomes invalidPDF and ignores the tool's generic text.
        // A bad image or a failed write says nothing about the PDF, so those two leave the switch
        // and keep the generic text.
        switch (pdf.kind()) {
        case PdfError::Kind::invalidDocument:
        case PdfError::Kind::passwordRequired:
        case PdfError::Kind::renderFailed:
        case PdfError::Kind::pageTooLargeToDraw:
            return ProcessingError(Kind::invalidPDF).withDetail(pdf.detail());
        case PdfError::Kind::invalidImage:
        case PdfError::Kind::writeFailed:
            break;
        }
        return generic.withDetail(pdf.detail());
    } catch (const FileOperationError &file) {
        // The path text needs both a key and a path. With either one empty, the generic text is
        // used and the whole message of the exception becomes the detail.
        if (pathKey.isEmpty() || file.path().isEmpty())
            return generic.withDetail(QString::fromLocal8Bit(file.what()).trimmed());
        return localized(pathKey, {file.path()}).withDetail(file.reason());
    } catch (const std::exception &other) {
        // A library's words are for developers: under the tool's own text, never instead of it.
        return generic.withDetail(QString::fromLocal8Bit(other.what()).trimmed());
    } catch (...) { }
    return generic;
}

ProcessingError ProcessingError::withDetail(const QString &detail) const
{
    ProcessingError error = *this;
    error.m_detail = detail;
    return error;
}

QString ProcessingError::localizationKey() const
{
    // There is no default case, so a compiler can warn when a new kind is left out here.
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
    case Kind::processingFailed:
        return m_payload.isEmpty() ? QStringLiteral("error.processing-failed") : m_payload;
    case Kind::unableToWrite:
        return QStringLiteral("error.unable-to-write");
    }
    return {};
}

QString ProcessingError::errorDescription() const
{
    // Parts are tested before the keyed flag because an error from around has both. Tested the
    // other way round, its format text would be looked up without the inner text. For two joined
    // errors this branch is skipped and the next returns two lines.
    if (m_parts && m_keyed)
        return AppLocalization::format(m_payload, {m_parts->first().errorDescription()});
    if (m_parts) {
        QStringList lines;
        for (const ProcessingError &part : *m_parts)
            lines << part.errorDescription();
        return lines.join(QLatin1Char('\n'));
    }
    if (m_keyed)
        return m_arguments.isEmpty() ? AppLocalization::string(m_payload)
                                     : AppLocalization::format(m_payload, m_arguments);
    // These payloads are finished texts and are shown unchanged. A mediaNotAvailable error without
    // a payload goes on to the text of its kind.
    if (m_kind == Kind::invalidOperation || (m_kind == Kind::mediaNotAvailable && !m_payload.isEmpty()))
        return m_payload;
    if (m_kind == Kind::invalidPDF && !m_payload.isEmpty())
        return AppLocalization::format(QStringLiteral("error.invalid-pdf-named.format"), {m_payload});
    return AppLocalization::string(localizationKey());
}

QString ProcessingError::descriptionWithDetail() const
{
    const QString description = errorDescription();
    return m_detail.isEmpty() ? description : description + QLatin1Char('\n') + m_detail;
}

// Returns string literals, so the pointer stays valid after the error is gone. It names only the
// kind, never the payload or the detail.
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
    case Kind::processingFailed:
        return "processingFailed";
    case Kind::unableToWrite:
        return "unableToWrite";
    }
    return "ProcessingError";
}
