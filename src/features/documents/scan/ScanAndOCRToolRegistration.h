#pragma once

class ToolRegistry;

// Registers the descriptors of this folder's tools.
namespace ScanAndOCRToolRegistration {

// The identifiers of the folder's tools, which their results are recorded under.
inline constexpr char documentID[] = "scan-ocr";
inline constexpr char idDocumentID[] = "scan-id";
// Another identifier that opens the document scan, with no screen of its own.
inline constexpr char photoAliasID[] = "scan-photo";

void add(ToolRegistry &registry);

} // namespace ScanAndOCRToolRegistration
