#pragma once
// Translating an .emf file made by any program into a one-page PDF: a diagnostic, and the
// way the translator meets metafiles it did not record itself.

#include <string>

namespace tess {

/// Translates the metafile at emfPath into a one-page PDF at pdfPath (its extension becomes
/// ".pdf"). The page takes the size of the metafile's bounds (A4 when they are empty).
/// Returns 0 on success; otherwise 1 with a one-line message in error.
int emfFileToPdf(const std::string& emfPath, const std::string& pdfPath, std::string& error);

/// The output path emfFileToPdf writes when none is given: the input with ".pdf".
std::string defaultPdfPathFor(const std::string& emfPath);

} // namespace tess
