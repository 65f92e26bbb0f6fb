#pragma once

class ToolRegistry;

// Registers the descriptor of this folder's tool.
namespace PDFPageOrganizerRegistration {

// The tool's identifier, which its results are recorded under.
inline constexpr char id[] = "pdf-page-organizer";

void add(ToolRegistry &registry);

} // namespace PDFPageOrganizerRegistration
