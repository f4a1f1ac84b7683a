// Which objects of a document refer to which: a graph of the indirect
// objects the catalog and the information dictionary reach, made by one
// walk of the document and then brought up to date with the changes the
// typed document counts (ADP::Document::GetChangesSince), so that asking
// what the document still uses, or how often an object is referred to,
// costs a walk of the graph in memory rather than a reading of every object.
// A change the counts no longer know (an undo or redo, a save, too many
// changes) makes it walk the document again.
//
// The document announces a change before it makes it (PrepareChange): an
// object is read again at the next question, and once more at the one after,
// so that a question asked between an object's announcement and its change
// still sees the change at the next question.
#pragma once

#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Folvex/ADP/Document.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

class Core;

class DocumentReferences
{
public:
    explicit DocumentReferences(const ADP::Document& document);

    // The ids of the objects reachable from the catalog and the information
    // dictionary as the document stands; a page counts only when reached
    // through a page tree's /Kids, so a page taken off the tree uses
    // nothing any more. An object that is missing or cannot be read is not
    // reached and names nothing.
    std::set<COS::ObjID> Reachable();

    // How many references to the object the objects of the graph hold (a
    // page off the tree and objects no longer reachable included, so zero
    // means that nothing the document may still use names it).
    std::size_t ReferencesTo(const COS::ObjID& id);

    // The ids the object refers to, as the document stands.
    std::vector<COS::ObjID> ReferencesOf(const COS::ObjID& id);

    // Brings the graph up to date (walking the document at the first
    // call): before a change that removes references, so that what the
    // removed objects named is known afterwards.
    void Update();

private:
    struct Node
    {
        // The references the object holds, each with whether it sits in a
        // /Kids array.
        std::vector<std::pair<COS::ObjID, bool>> out;
        std::uint32_t in = 0;
        bool read = false;
        bool present = false;
        bool page = false;
    };

    void Build();
    // Reads the object's references anew, adding the objects it now names.
    void Refresh(const COS::ObjID& id);
    // Adds the objects not in the graph yet, and what they name.
    void Add(std::vector<COS::ObjID> pending);
    // The node's references as the document holds them.
    void Read(const COS::ObjID& id, Node& node) const;
    std::vector<COS::ObjID> Roots() const;

    const ADP::Document& m_Document;
    std::unordered_map<COS::ObjID, Node, COS::ObjID::Hasher> m_Nodes;
    std::vector<COS::ObjID> m_Roots;
    // The objects read again at the last update, read once more at the next.
    std::vector<COS::ObjID> m_Recent;
    std::uint64_t m_Count = 0;
    bool m_Built = false;
};

// The references of the core's document, made on first use and kept while
// the core lives; ForgetReferencesOf is the core's own, when it goes.
DocumentReferences& ReferencesOf(const Core& core);
void ForgetReferencesOf(const Core& core);

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
