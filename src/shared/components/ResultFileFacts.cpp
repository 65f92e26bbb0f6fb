/*
 * Finds the file's kind first and then runs only the reader that kind needs, so at most one of the
 * optional facts is filled; video and other files come back with their kind alone.
 */
#include "shared/components/ResultFileFacts.h"

#include "platform/media/MediaProbe.h"

ResultFileFacts ResultFileFacts::read(const QString &path)
{
    ResultFileFacts facts;
    facts.kind = ProcessingResultKinds::of(path);
    switch (facts.kind) {
    case ProcessingResultKind::image:
        facts.image = ImageResultSummary::read(path);
        break;
    case ProcessingResultKind::pdf:
        facts.pdf = PDFResultSummary::read(path);
        break;
    case ProcessingResultKind::audio:
        facts.audioDuration = MediaProbe::durationSeconds(path);
        break;
    case ProcessingResultKind::video:
    case ProcessingResultKind::other:
        break;
    }
    return facts;
}
