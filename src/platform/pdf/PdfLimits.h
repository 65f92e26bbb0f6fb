#pragma once

#include <QtGlobal>

#include "platform/image/SharedImageProcessingContext.h"

// How much of what a document declares the PDF layer takes on, judged before any heavy work on
// it starts. Past a bound, the part is left out (or the page left undrawn), never the run failed
// for memory.
namespace PdfLimits {

// Outline levels read below the root, and outline entries in all, of one source.
inline constexpr int maximumOutlineDepth = 50;
inline constexpr int maximumOutlineItems = 100000;
// Characters kept of one outline title: more than any outline shows.
inline constexpr int maximumOutlineTitleCharacters = 4096;
// Bytes of the titles kept of the outlines of all sources of one new document together: past
// it, the entries read so far stay and the rest are left out.
inline constexpr qint64 maximumOutlineTitleBytes = qint64(8) << 20;

// The items of an explicit destination: its page, the kind of view and at most four numbers
// (/XYZ left top zoom, /FitR left bottom right top). A longer array is no destination.
inline constexpr int maximumDestinationItems = 6;

// The pixels one image of a page may declare for the page to be drawn at all: a renderer
// decodes the whole picture of a page it draws, whatever the output's size.
inline constexpr qint64 maximumDrawnImagePixels = SharedImageProcessingContext::maximumDecodedPixelCount;
// The pixels the pictures a page draws may declare together: a renderer keeps the decoded
// pictures of the page it draws.
inline constexpr qint64 maximumDrawnPagePixels = 2 * maximumDrawnImagePixels;
// Forms within forms followed, and objects looked at, when a page's images are judged; past
// either, the page is judged too large.
inline constexpr int maximumJudgedFormDepth = 8;
inline constexpr int maximumJudgedResourceObjects = 10000;
// Decoded content bytes read for one page's judgement, and bytes of a JPEG read for its frame
// header; past either, the page is judged too large.
inline constexpr qint64 maximumJudgedContentBytes = qint64(256) << 20;
inline constexpr qsizetype maximumJudgedJpegHeadBytes = qsizetype(16) << 20;

} // namespace PdfLimits
