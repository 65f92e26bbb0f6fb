#pragma once

// The scan screen's mode: paper documents, photos (the document sections without automatic
// recognition; no tool opens it), or ID documents.
enum class IDScanMode { document, photo, idDocument };
