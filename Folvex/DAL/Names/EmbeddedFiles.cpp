/*
 * Looks up, lists, adds and removes attachments by name, starting from the catalog handle. The
 * calls that read or change entries check their arguments, find the root through the name
 * dictionary and leave the walking to the tree templates. A change first works out which indirect
 * object has to be flagged modified, and a second walk then fits the node limits to the new
 * entries. Nothing is kept between calls.
 */
#include "Folvex/DAL/Names/EmbeddedFiles.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

namespace {

typedef TreeLastIndirectObject<EmbeddedFilesNode::Ptr> Holder;

void RequireCatalog(const ADP::Dictionary_CatalogPtr& catalog)
{
    if (catalog.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
}

// The root of the tree; empty without a name dictionary or a tree.
EmbeddedFilesNode::Ptr TreeRoot(const ADP::Dictionary_CatalogPtr& catalog)
{
    const ADP::Dictionary_NamePtr names = catalog->names;
    return names.IsEmpty() ? EmbeddedFilesNode::Ptr() : names->embeddedFiles;
}

// The innermost indirect object holding the root: the root itself, else
// the name dictionary, else the catalog.
Holder RootHolder(const ADP::Dictionary_CatalogPtr& catalog, const EmbeddedFilesNode::Ptr& root)
{
    // Just one field is set, because SetNew flags the first it finds, catalog before names before
    // node. A direct root in an indirect name dictionary therefore flags that dictionary, not the
    // catalog.
    Holder holder;
    if (root.IsIndirect())
        holder.node = root;
    else if (catalog->names.IsIndirect())
        holder.names = catalog->names;
    else
        holder.catalog = catalog;
    return holder;
}

// The catalog, the name dictionary and the root, pinned while an entry point
// works on the tree.
struct Pins
{
    // In the initialisers, catalog means the parameter, which hides the member of that name, so
    // catalog->names reads through the handle.
    explicit Pins(const ADP::Dictionary_CatalogPtr& catalog, const EmbeddedFilesNode::Ptr& root)
        : catalog(catalog), names(catalog->names), root(root)
    {
    }
    const ADP::Memory::AutoLockPtr catalog;
    const ADP::Memory::AutoLockPtr names;
    const ADP::Memory::AutoLockPtr root;
};

void Refresh(const ADP::Dictionary_CatalogPtr& catalog, const EmbeddedFilesNode::Ptr& root)
{
    const Pins pins(catalog, root);
    // The root must not be empty here, or the walk throws ERR_MM_GENERAL_FAILURE; callers test it
    // first.
    TreeRefreshRecursive<EmbeddedFilesNode>(RootHolder(catalog, root), root, true);
}

} // namespace

ADP::Dictionary_FileSpecificationPtr NameTreeGetEmbeddedFileADP(const ADP::Dictionary_CatalogPtr& catalog,
                                                                const std::string& name)
{
    RequireCatalog(catalog);
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const EmbeddedFilesNode::Ptr root = TreeRoot(catalog);
    if (root.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    const ADP::Memory::AutoLockPtr pin(catalog->names);
    return TreeGetRecursive<std::string, EmbeddedFilesNode>(name, root);
}

void NameTreeGetEmbeddedFilesADP(const ADP::Dictionary_CatalogPtr& catalog, std::vector<std::string>& names,
                                 std::vector<ADP::Dictionary_FileSpecificationPtr>& specifications)
{
    // Clearing comes before the catalog check, so a rejected call also leaves no old entries
    // behind.
    names.clear();
    specifications.clear();
    RequireCatalog(catalog);
    const EmbeddedFilesNode::Ptr root = TreeRoot(catalog);
    if (root.IsEmpty())
        return;
    const ADP::Memory::AutoLockPtr pin(catalog->names);
    TreeGatherRecursive<std::string, EmbeddedFilesNode>(names, specifications, root);
}

void EnsureEmbeddedFilesTree(const ADP::Dictionary_CatalogPtr& catalog)
{
    RequireCatalog(catalog);
    if (catalog->names.IsEmpty()) {
        MarkModified(catalog);
        catalog->names = ADP::Dictionary_NamePtr(new ADP::Dictionary_Name());
    }
    const ADP::Dictionary_NamePtr names = catalog->names;
    if (names->embeddedFiles.IsEmpty()) {
        // MarkModified returns false for a name dictionary that is a direct object, such as one
        // just created above; the catalog containing it is flagged instead.
        if (!MarkModified(names))
            MarkModified(catalog);
        names->embeddedFiles = EmbeddedFilesNode::Ptr(new EmbeddedFilesNode());
    }
}

void NameTreeAddEmbeddedFileADP(ADP::Document& document, const ADP::Dictionary_CatalogPtr& catalog,
                                const std::string& name, const ADP::Dictionary_FileSpecificationPtr specification)
{
    RequireCatalog(catalog);
    // Tested before the tree is ensured, so a rejected call creates nothing.
    if (name.empty() || specification.IsEmpty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    EnsureEmbeddedFilesTree(catalog);
    const EmbeddedFilesNode::Ptr root = catalog->names->embeddedFiles;
    {
        const Pins pins(catalog, root);
        Holder holder = RootHolder(catalog, root);
        TreeAddRecursive<std::string, EmbeddedFilesNode>(name, holder, root, specification, true, &document);
    }
    Refresh(catalog, root);
}

void NameTreeRemoveEmbeddedFile(ADP::Document& document, const ADP::Dictionary_CatalogPtr& catalog,
                                const std::string& name)
{
    RequireCatalog(catalog);
    if (name.empty())
        FOLVEX_THROW(ERR_WRONG_PARAM);
    const EmbeddedFilesNode::Ptr root = TreeRoot(catalog);
    if (root.IsEmpty())
        FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    {
        const Pins pins(catalog, root);
        Holder holder = RootHolder(catalog, root);
        // A false result means no entry was erased and nothing flagged, so throwing here may skip
        // the refresh.
        if (!TreeRemoveRecursive<std::string, EmbeddedFilesNode>(name, holder, root, true, &document))
            FOLVEX_THROW(ERR_OBJECT_NOT_FOUND);
    }
    // A leaf below the root with keys a, c, f and limits (a, f) that loses f gets (a, c) here, and
    // its parents are fitted after it.
    Refresh(catalog, root);
}

void NameTreeRefreshEmbeddedFiles(const ADP::Dictionary_CatalogPtr& catalog)
{
    RequireCatalog(catalog);
    const EmbeddedFilesNode::Ptr root = TreeRoot(catalog);
    if (!root.IsEmpty())
        Refresh(catalog, root);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
