// PDFs made by the document library alone, without Ghostscript: a raster
// image becomes a page of the image's own size (its pixels taken as points),
// PDF files give their pages, in list order. The result is finished as a
// converted print job is (page size, document information, display options,
// encryption) and appears at the output path whole or not at all.
//
// Image inputs are judged by the name's extension alone (BMP, JPEG, GIF,
// PNG, MNG, JNG, ICO, TIFF, TGA, PCX, WBMP, WebP; not WMF or EMF); whether
// the bytes can be read is the import's affair. PostScript is no input here:
// it goes through PS2PDF.
//
// Checks, in this order, before any document is made: an empty input path
// is ERR_WRONG_PARAM, nothing at it ERR_FILE_OPEN, a file of no bytes
// ERR_FILE_WRONG_FORMAT with "Empty file", an empty output path
// ERR_WRONG_PARAM, something at the output path ERR_FILE_EXISTS. The errors
// of the document library and of the finishing steps pass on unchanged; an
// abort through the monitor is the reporter's error. The result is written
// beside the output path and takes its name only once complete, so a failed
// call leaves nothing there, whatever step failed.
#pragma once

#include <string>
#include <vector>

#include "Mintor/Options.h"
#include "Mintor/Progress.h"

namespace Vantrelle {
namespace Mintor {

// The image at input as a one-page PDF at output. False, having made and
// written nothing, when input is no image by its extension. An image gone
// by the time it is imported is ERR_WRONG_PARAM with its path.
bool CreateDirect(const Options& options, const std::wstring& input, const std::wstring& output,
                  ProgressMonitor* monitor);

// As CreateDirect, for an input of any kind: one that is no image by its
// extension (a PDF or PostScript file among them) is ERR_DOC_PRINT.
void Create(const Options& options, const std::wstring& input, const std::wstring& output,
            ProgressMonitor* monitor);

// One PDF at output from every input in list order: an image gives one page,
// a PDF all its pages (an encrypted one is opened with the empty password,
// else the library's error passes on), anything else is ERR_DOC_PRINT. An
// empty list is ERR_WRONG_PARAM. The input checks run in passes over the
// whole list: every path not empty, then every input present, then none of
// no bytes.
void Create(const Options& options, const std::vector<std::wstring>& input, const std::wstring& output,
            ProgressMonitor* monitor);

} // namespace Mintor
} // namespace Vantrelle
