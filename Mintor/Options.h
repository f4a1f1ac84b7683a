// The settings of one PDF creation: document information, encryption, page
// size and scaling, image compression, fonts, colour model, the initial view
// of the finished PDF and a few further flags and lists. A plain value type:
// the application keeps one set and hands every conversion its own copy.
// The sections, their fields and their reading are those of OptionModel.h,
// one model for both generations so that each field and its reader exist
// once; this class adds the option file of version "4.0" and the conversion of the
// previous generation (Mintor/G3/Options.h).
#pragma once

#include <string>

#include "Bastra/XML.h"
#include "Mintor/G3/Options.h"
#include "Mintor/OptionModel.h"
#include "Mintor/OptionsXML.h"

namespace Vantrelle {
namespace Mintor {

class Options : public OptionModel<OptionGeneration::Current>
{
public:
    Options() = default;
    Options(const Options& other) = default;
    Options& operator=(const Options& other) = default;

    // The legacy model converted section by section, through the sections'
    // own conversions from their legacy twins; a legacy value without a
    // counterpart fails with "Mintor::ERR_INCONSISTENCY" (OptionsLegacy.cpp).
    Options(const G3::Options& legacy);
    Options& operator=(const G3::Options& legacy);

    // The option file (OptionsFile.cpp). Load from a path resets the object
    // and reads the file, taking passwords kept out of the file from the
    // user's credential store; Save to a path writes a new file (never over
    // an existing one) and keeps the passwords in the credential store.
    // When the store does not take a password, the file stays written and
    // Save throws as KeepPasswords does.
    void Load(const std::wstring& path);
    void Save(const std::wstring& path) const;
    // Keeps the passwords in the credential store for the option file at
    // the path, as Save does once the file is written (Security::Keep).
    void KeepPasswords(const std::wstring& path) const;
    // A root of version "4.0" (or without "Version") is read section by
    // section; "3.0" goes through the legacy model; any other version fails
    // with "Mintor::ERR_FILE_WRONG_FORMAT".
    void Load(const Bastra::XML::Node& root);
    void Save(Bastra::XML::Node& root) const;

private:
    void LoadRoot(const Bastra::XML::Node& root, const std::wstring* storePath);
};

} // namespace Mintor
} // namespace Vantrelle
