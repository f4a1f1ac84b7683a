// The /NM names of each page's annotations, kept for the name checks of new
// and renamed annotations: made from the page's /Annots once and then
// brought up to date with the changes the typed document counts (an entry
// appended is read alone), so that adding n annotations to a page costs n
// reads of a name, not n scans of the page.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Folvex/ADP/Annotations/Dictionary_Annotation.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Document/Dictionary_Page.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Core;

class AnnotationNames
{
public:
    explicit AnnotationNames(const ADP::Document& document);

    // What AnnotIsNameUnique answers: true when no annotation entry of the
    // page carries the name as /NM, for an empty name and for a page
    // without /Annots; an entry that cannot be read carries no name. An
    // empty page is ERR_WRONG_PARAM.
    bool IsFree(const ADP::Dictionary_PagePtr& page, const std::u16string& name);

private:
    typedef const ADP::Memory::SwapableRef* Block;

    struct PageNames
    {
        ADP::Dictionary_PagePtr page;
        std::uint64_t count = 0;
        // The annotation entries of /Annots in order (repeats included),
        // with the handles that keep their blocks.
        std::vector<ADP::Dictionary_AnnotationPtr> entries;
        // Each entry once, with its name.
        std::unordered_map<Block, std::pair<ADP::Dictionary_AnnotationPtr, std::u16string>> nameOf;
        std::unordered_map<COS::ObjID, Block, COS::ObjID::Hasher> blockOf;
        // How many entries carry each name.
        std::unordered_map<std::u16string, std::size_t> names;
    };

    void Update(PageNames& names);
    void Relist(PageNames& names);
    void Enter(PageNames& names, const ADP::Dictionary_AnnotationPtr& entry);
    void Reread(PageNames& names, Block block);

    const ADP::Document& m_Document;
    std::unordered_map<Block, PageNames> m_Pages;
};

// The names of the core's document, made on first use and kept while the
// core lives; ForgetAnnotationNamesOf is the core's own, when it goes.
AnnotationNames& AnnotationNamesOf(const Core& core);
void ForgetAnnotationNamesOf(const Core& core);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
