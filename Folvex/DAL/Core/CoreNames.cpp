// The core's named destinations and attachments: forwards to the functions
// over its typed document and catalog.
#include "Folvex/DAL/Core/Core.h"
#include "Folvex/DAL/Names/EmbeddedFiles.h"
#include "Folvex/DAL/Names/NamedDestinations.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {

std::set<std::string> Core::NamesDestsGetNames() const
{
    // Inside a member, the unqualified name would find only the class's own NamesDestsGetNames,
    // which hides the namespace's function, so DAL:: is needed here and in the forwards below.
    return DAL::NamesDestsGetNames(m_Catalog);
}

NamedDestination Core::NamesDestsGet(const std::string& name, const boost::tribool which) const
{
    return DAL::NamesDestsGet(m_Catalog, name, which);
}

NamedDestinationMap Core::NamesDestsGet() const
{
    return DAL::NamesDestsGet(m_Catalog);
}

void Core::NamesDestsSet(const std::string& name, const NamedDestination& value)
{
    // A change needs the document as well as the catalog, while the reads above get by with the
    // catalog alone.
    DAL::NamesDestsSet(m_Document, m_Catalog, name, value);
}

void Core::NamesDestsSet(const NamedDestinationMap& all)
{
    DAL::NamesDestsSet(m_Document, m_Catalog, all);
}

namespace {

// The reference does not keep the core alive. It is good for the length of each call below because
// those functions hold their own shared pointer by value.
Core& Require(const boost::shared_ptr<Core>& core)
{
    if (!core)
        FOLVEX_THROW(ERR_WRONG_PARAM);
    return *core;
}

} // namespace

ADP::Dictionary_FileSpecificationPtr NameTreeGetEmbeddedFileADP(const boost::shared_ptr<Core> core,
                                                                const std::string& name)
{
    // The catalog as first argument selects the overload declared in EmbeddedFiles.h, so this call
    // does not recurse.
    return NameTreeGetEmbeddedFileADP(Require(core).m_Catalog, name);
}

void NameTreeGetEmbeddedFilesADP(const boost::shared_ptr<Core> core, std::vector<std::string>& names,
                                 std::vector<ADP::Dictionary_FileSpecificationPtr>& specifications)
{
    // Both lists are emptied before the core is checked, so a caller who passes an empty core gets
    // ERR_WRONG_PARAM and no stale entries.
    names.clear();
    specifications.clear();
    NameTreeGetEmbeddedFilesADP(Require(core).m_Catalog, names, specifications);
}

void NameTreeAddEmbeddedFileADP(const boost::shared_ptr<Core> core, const std::string& name,
                                const ADP::Dictionary_FileSpecificationPtr specification)
{
    // Checked once, since both the document and the catalog of the same core are handed on.
    Core& held = Require(core);
    NameTreeAddEmbeddedFileADP(held.m_Document, held.m_Catalog, name, specification);
}

void NameTreeRemoveEmbeddedFile(const boost::shared_ptr<Core> core, const std::string& name)
{
    Core& held = Require(core);
    NameTreeRemoveEmbeddedFile(held.m_Document, held.m_Catalog, name);
}

void NameTreeRefreshEmbeddedFiles(const boost::shared_ptr<Core> core)
{
    NameTreeRefreshEmbeddedFiles(Require(core).m_Catalog);
}

} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
