#include "GSArguments.h"

#include <sstream>

#include "Bastra/Files.h"

namespace Vantrelle {
namespace Mintor {

namespace {

using Compression = Options::Compression;

// The JPEG quality words, by quality value.
const wchar_t* const kJPEGQualities[] = {
    L"1.3 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]",
    L"0.9 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]",
    L"0.5 /Blend 1 /HSample [2 1 1 2] /VSample [2 1 1 2]",
    L"0.25 /Blend 0 /HSample [1 1 1 1] /VSample [1 1 1 1]",
    L"0.1 /Blend 0 /HSample [1 1 1 1] /VSample [1 1 1 1]",
};

// The filters of colour and greyscale images, by compression value from 2.
const wchar_t* const kImageFilters[] = {L"/DCTEncode", L"/FlateEncode", L"/LZWEncode"};

// The filters of monochrome images, by compression value from 1.
const wchar_t* const kMonoFilters[] = {L"/CCITTFaxEncode", L"/RunLengthEncode", L"/FlateEncode", L"/LZWEncode"};

// The downsampling types, by downsampling value from 1.
const wchar_t* const kDownsampleTypes[] = {L"/Average", L"/Subsample", L"/Bicubic"};

const wchar_t* BoolText(bool value)
{
    return value ? L"true" : L"false";
}

// "-c" and one argument per blank-separated word of the text.
void AddPostScriptWords(std::vector<std::wstring>& args, const std::wstring& text)
{
    args.push_back(L"-c");
    std::wistringstream words(text);
    std::wstring word;
    while (words >> word)
        args.push_back(word);
}

// Ghostscript no longer knows ".setpdfwrite" (it would end the run before
// the input is read); setdistillerparams alone sets the parameters.
std::wstring JPEGBlock(const wchar_t* dictKey, Compression::ImageJPEGQuality quality)
{
    std::wstring text = L"<< /";
    text += dictKey;
    text += L" <</QFactor";
    if (quality >= Compression::QualityMinimum && quality <= Compression::QualityMaximum) {
        text += L' ';
        text += kJPEGQualities[quality];
    }
    text += L" >> >> setdistillerparams";
    return text;
}

void AddDownsampling(std::vector<std::wstring>& args, const std::wstring& kind, Compression::ImageDownsample downsample,
                     int resolution)
{
    if (downsample == Compression::DownsampleNone) {
        args.push_back(L"-dDownsample" + kind + L"Images=false");
        return;
    }
    args.push_back(L"-dDownsample" + kind + L"Images=true");
    if (downsample >= Compression::DownsampleAverage && downsample <= Compression::DownsampleBicubic)
        args.push_back(L"-d" + kind + L"ImageDownsampleType=" + kDownsampleTypes[downsample - 1]);
    args.push_back(L"-d" + kind + L"ImageResolution=" + std::to_wstring(resolution));
}

// The arguments of colour or greyscale images; a JPEG block, when asked for,
// goes to postScript.
void AddImageSection(std::vector<std::wstring>& args, std::vector<std::wstring>& postScript, const std::wstring& kind,
                     const Compression::ImageSection& section, const wchar_t* dictKey)
{
    const Compression::CGImageCompression compression = section.GetCompression();
    if (compression == Compression::CompressionNone) {
        args.push_back(L"-dEncode" + kind + L"Images=false");
    } else {
        args.push_back(L"-dEncode" + kind + L"Images=true");
        if (compression == Compression::CompressionAuto) {
            args.push_back(L"-dAutoFilter" + kind + L"Images=true");
        } else if (compression >= Compression::CompressionJPEG && compression <= Compression::CompressionLZW) {
            args.push_back(L"-dAutoFilter" + kind + L"Images=false");
            args.push_back(L"-d" + kind + L"ImageFilter=" + kImageFilters[compression - Compression::CompressionJPEG]);
            if (compression == Compression::CompressionJPEG)
                postScript.push_back(JPEGBlock(dictKey, section.GetQuality()));
        }
    }
    AddDownsampling(args, kind, section.GetDownsample(), section.GetResolution());
}

void AddMonochromeSection(std::vector<std::wstring>& args, const Compression::MonochromeImages& section)
{
    using Mono = Compression::MonochromeImages;
    const Mono::Compression compression = section.GetCompression();
    if (compression == Mono::MonoNone) {
        args.push_back(L"-dEncodeMonoImages=false");
    } else {
        args.push_back(L"-dEncodeMonoImages=true");
        if (compression >= Mono::MonoCCITT && compression <= Mono::MonoLZW) {
            args.push_back(L"-dAutoFilterMonoImages=false");
            args.push_back(std::wstring(L"-dMonoImageFilter=") + kMonoFilters[compression - Mono::MonoCCITT]);
        }
    }
    AddDownsampling(args, L"Mono", section.GetDownsample(), section.GetResolution());
}

// The names of a ";"-separated list; empty names are dropped, nothing is
// trimmed.
std::vector<std::wstring> SplitFontList(const std::wstring& list)
{
    std::vector<std::wstring> names;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L';', start);
        if (end == std::wstring::npos)
            end = list.size();
        if (end > start)
            names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

// A PostScript string literal holding the name: the three characters that
// would end or escape it are escaped.
std::wstring PostScriptString(const std::wstring& text)
{
    std::wstring literal = L"(";
    for (const wchar_t c : text) {
        if (c == L'\\' || c == L'(' || c == L')')
            literal += L'\\';
        literal += c;
    }
    literal += L')';
    return literal;
}

void AddFontNames(std::wstring& text, const wchar_t* key, const std::vector<std::wstring>& names)
{
    if (names.empty())
        return;
    text += L" /";
    text += key;
    text += L" [";
    for (const std::wstring& name : names)
        text += L' ' + PostScriptString(name);
    text += L" ]";
}

} // namespace

std::wstring MakeGSFontBlock(const std::wstring& useAlwaysList, const std::wstring& useNeverList)
{
    const std::vector<std::wstring> always = SplitFontList(useAlwaysList);
    const std::vector<std::wstring> never = SplitFontList(useNeverList);
    if (always.empty() && never.empty())
        return std::wstring();
    // Without ".setpdfwrite", as in the JPEG block.
    std::wstring text = L"<<";
    AddFontNames(text, L"AlwaysEmbed", always);
    AddFontNames(text, L"NeverEmbed", never);
    text += L" >> setdistillerparams";
    return text;
}

std::vector<std::wstring> MakeGSArguments(const Options& options, const std::wstring& outputPath)
{
    std::vector<std::wstring> args;
    // The setdistillerparams blocks, in the order they are asked for; each is
    // one PostScript text.
    std::vector<std::wstring> postScript;
    std::vector<bool> postScriptSplit;

    const Options::Compression& compression = options.GetCompression();
    AddImageSection(args, postScript, L"Color", compression.GetColorImages(), L"ColorImageDict");
    AddImageSection(args, postScript, L"Gray", compression.GetGreyscaleImages(), L"GrayImageDict");
    postScriptSplit.assign(postScript.size(), true);
    AddMonochromeSection(args, compression.GetMonochromeImages());

    if (compression.GetCompressText())
        args.push_back(L"-dASCII85EncodePages=true");

    const Options::Fonts& fonts = options.GetFonts();
    args.push_back(std::wstring(L"-dEmbedAllFonts=") + BoolText(fonts.GetEmbedAllFonts()));
    if (!fonts.GetEmbedAllFonts()) {
        const std::wstring fontBlock = MakeGSFontBlock(fonts.GetUseAlwaysList(), fonts.GetUseNeverList());
        if (!fontBlock.empty()) {
            postScript.push_back(fontBlock);
            postScriptSplit.push_back(false);
        }
    }
    if (fonts.GetSubsetFonts()) {
        args.push_back(L"-dSubsetFonts=true");
        args.push_back(L"-dMaxSubsetPct=" + std::to_wstring(fonts.GetPercentage()));
    } else {
        args.push_back(L"-dSubsetFonts=false");
    }

    const Options::Color& color = options.GetColor();
    switch (color.GetColorModel()) {
    case Options::Color::ColorModelRGB:
        args.push_back(L"-dProcessColorModel=/DeviceRGB");
        break;
    case Options::Color::ColorModelCMYK:
        args.push_back(L"-dProcessColorModel=/DeviceCMYK");
        break;
    case Options::Color::ColorModelGray:
        args.push_back(L"-dProcessColorModel=/DeviceGray");
        break;
    }
    if (color.GetConvertCMYK2RGB())
        args.push_back(L"-dConvertCMYKImagesToRGB=true");

    for (const wchar_t* fixed : {L"-sDEVICE=pdfwrite", L"-q", L"-dCompatibilityLevel=1.7", L"-dNOPAUSE", L"-dBATCH"})
        args.push_back(fixed);
    // Print jobs are untrusted PostScript: no job may read, write, delete or
    // rename files beyond its own input and output, nor run commands. Said
    // here rather than left to Ghostscript's default, and before any
    // PostScript on the command line runs.
    args.push_back(L"-dSAFER");

    // Ghostscript reads "%" in the output name as a page-number format (one
    // file per page) or a pipe; "%%" is a plain percent sign.
    std::wstring outputArg = L"-sOutputFile=";
    for (const wchar_t c : outputPath) {
        outputArg += c;
        if (c == L'%')
            outputArg += L'%';
    }
    args.push_back(outputArg);

    for (std::size_t i = 0; i < postScript.size(); ++i) {
        if (postScriptSplit[i]) {
            AddPostScriptWords(args, postScript[i]);
        } else {
            args.push_back(L"-c");
            args.push_back(postScript[i]);
        }
    }

    for (const wchar_t* fixed : {L"-c", L"save", L"pop", L"-f"})
        args.push_back(fixed);
    return args;
}

std::wstring MakeGSLibPath(const std::wstring& baseDirPath)
{
    std::wstring value = baseDirPath + L"lib";
    for (const wchar_t* folder : {L"fonts", L"Resource"}) {
        const std::wstring path = baseDirPath + folder;
        if (Bastra::IsDir(path))
            value += L":" + path;
    }
    return value;
}

} // namespace Mintor
} // namespace Vantrelle
