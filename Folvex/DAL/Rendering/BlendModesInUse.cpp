#include "Folvex/DAL/Rendering/BlendModesInUse.h"

#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "Folvex/ADP/Graphics/Dictionary_GraphicsStateParameter.h"
#include "Folvex/ADP/Graphics/Dictionary_SoftMask.h"
#include "Folvex/ADP/Graphics/Stream_Pattern_Type1.h"
#include "Folvex/ADP/Graphics/Stream_XObject_Form.h"
#include "Folvex/ADP/Fonts/Dictionary_Font.h"
#include "Folvex/ADP/ObjectResolution.h"
#include "Folvex/COS/ErrorCodes.h"
#include "Folvex/COS/Object.h"
#include "Folvex/DAL/Core/ResourceView.h"
#include "Folvex/DAL/Rendering/Renderer.h"

namespace Vantrelle {
namespace Folvex {
namespace DAL {
namespace Rendering {

namespace {

typedef COS::Object::Type Kind;

// The content's resources, read through the typed objects that drawing
// reads (most of them in memory already, or soon): each object once, the
// resources still to read on a list rather than on the call stack. A form
// or pattern cell that the walk loads stays loaded for its drawing until
// the Render call ends, so that it is decoded once.
class Walk
{
public:
    Walk(ADP::Document& document, LoadedForDrawing* loaded) : m_Document(document)
    {
        if (loaded != nullptr)
            m_Drawing.reset(new LoadedForDrawing::Drawing(*loaded, true));
    }

    bool Found() const { return m_Found; }

    void AddResources(const ADP::Dictionary_ResourcePtr& resources)
    {
        if (!resources.IsEmpty())
            m_Pending.push_back(resources);
    }

    // The resources of a form (kept loaded for its drawing, see Note).
    void AddFormResources(const ADP::Stream_XObject_FormPtr& form)
    {
        if (!First(form))
            return;
        Note(form);
        Tolerated([&] { AddResources(ADP::PlainValue(form->Resources)); });
    }

    // Queues the normal appearances (every state) of the annotations of a
    // page; their dictionaries are read without stream data, the
    // appearances as the forms drawing reads.
    void AddAppearances(const ADP::Dictionary_PagePtr& page)
    {
        COS::ObjectPtr dictionary;
        if (!page.IsIndirect() || !Tolerated([&] {
                if (!m_Document.GetCOSObjectSkeleton(page.GetObjID(), dictionary).empty())
                    dictionary.reset();
            }))
            return;
        const COS::ConstObjectPtr annotations = Resolve(Entry(dictionary, "Annots"));
        if (!annotations || annotations->kind != Kind::Array)
            return;
        for (std::size_t i = 0; i < annotations->arrayItems.Size() && !m_Found; ++i)
        {
            const COS::ConstObjectPtr appearances = Resolve(Entry(Resolve(annotations->arrayItems[i]), "AP"));
            const COS::ConstObjectPtr normal = Entry(appearances, "N");
            const COS::ConstObjectPtr states = Resolve(normal);
            if (states && states->kind == Kind::Dictionary)
                for (std::size_t j = 0; j < states->dictItems.Size(); ++j)
                    AddAppearance(states->dictItems[j].value);
            else
                AddAppearance(normal);
        }
    }

    // Reads the queued resources and all they reach.
    void Run()
    {
        while (!m_Pending.empty() && !m_Found)
        {
            const ADP::Dictionary_ResourcePtr resources = ResourceView(m_Pending.back());
            m_Pending.pop_back();
            if (First(resources))
                Tolerated([&] { ReadResources(resources); });
        }
    }

private:
    // Runs read; false when it failed on damaged data (drawing leaves such
    // an object out too, and reports it). An abort and a lack of memory
    // pass on.
    template <class Read>
    static bool Tolerated(Read read)
    {
        try
        {
            read();
            return true;
        }
        catch (const Bastra::Errors& errors)
        {
            if (errors.Has(Bastra::aborted) || errors.Has(GetErrorCodeString(ERR_NOT_ENOUGH_MEMORY)))
                throw;
            return false;
        }
        catch (const std::bad_cast&)
        {
            // An object of another class than the one named.
            return false;
        }
    }

    // An object the walk may load, which its drawing then finds in memory:
    // kept until the Render call ends, when it goes (nothing is noted
    // without a call).
    void Note(const ADP::Memory::SwapablePtrBase& handle)
    {
        if (m_Drawing)
            m_Drawing->Note(handle);
    }

    // Whether the object is met for the first time; beyond the bound the
    // walk ends as found.
    bool First(const ADP::Memory::SwapablePtrBase& handle)
    {
        if (handle.IsEmpty() || m_Found || !m_Seen.insert(handle.GetRef()).second)
            return false;
        if (m_Seen.size() > MaxBlendModeWalk)
        {
            m_Found = true;
            return false;
        }
        return true;
    }

    static COS::ConstObjectPtr Entry(const COS::ConstObjectPtr& dictionary, const char* key)
    {
        if (!dictionary || (dictionary->kind != Kind::Dictionary && dictionary->kind != Kind::Stream))
            return COS::ConstObjectPtr();
        return dictionary->dictItems.Get(key);
    }

    // The skeleton of the object a reference names (a direct value as it
    // is); null when damaged or not found.
    COS::ConstObjectPtr Resolve(const COS::ConstObjectPtr& value)
    {
        if (!value || value->kind != Kind::Reference)
            return value;
        if (++m_Read > MaxBlendModeWalk)
        {
            m_Found = true;
            return COS::ConstObjectPtr();
        }
        COS::ObjectPtr object;
        if (!Tolerated([&] {
                if (!m_Document.GetCOSObjectSkeleton(*value, object).empty())
                    object.reset();
            }))
            return COS::ConstObjectPtr();
        return object;
    }

    void AddAppearance(const COS::ConstObjectPtr& reference)
    {
        if (!reference || reference->kind != Kind::Reference || m_Found)
            return;
        ADP::Stream_XObject_FormPtr form;
        if (Tolerated([&] { form = ADP::GetObjectPtr(m_Document, reference); }))
            Tolerated([&] { AddFormResources(form); });
    }

    void ReadGraphicsState(const ADP::Dictionary_GraphicsStateParameterPtr& handle)
    {
        if (!First(handle))
            return;
        ADP::Memory::AutoLockPtr pin(handle);
        const ADP::Dictionary_GraphicsStateParameter& parameters = *handle;
        if (Renderer::BlendModeNumber(parameters.BM) != 1)
        {
            m_Found = true;
            return;
        }
        const ADP::Dictionary_SoftMaskPtr mask = parameters.SMask_SoftMask;
        if (First(mask))
            AddFormResources(ADP::PlainValue(mask->G));
    }

    void ReadResources(const ADP::Dictionary_ResourcePtr& handle)
    {
        ADP::Memory::AutoLockPtr pin(handle);
        const ADP::Dictionary_Resource& resources = *handle;
        for (const auto& entry : resources.extGState.values)
            if (!m_Found)
                Tolerated([&] { ReadGraphicsState(entry.second); });
        for (const auto& entry : resources.xObject.third)
            if (!m_Found)
                Tolerated([&] { AddFormResources(entry.second); });
        for (const auto& entry : resources.pattern.first)
            if (!m_Found && First(entry.second))
                Tolerated([&] {
                    Note(entry.second);
                    AddResources(ADP::PlainValue(entry.second->Resources));
                });
        // Only Type 3 fonts have resources.
        for (const auto& entry : resources.font.values)
            if (!m_Found && First(entry.second))
                Tolerated([&] { AddResources(ADP::PlainValue(entry.second->Resources)); });
    }

    ADP::Document& m_Document;
    std::set<const void*> m_Seen;
    std::size_t m_Read = 0;
    std::vector<ADP::Dictionary_ResourcePtr> m_Pending;
    bool m_Found = false;
    std::unique_ptr<LoadedForDrawing::Drawing> m_Drawing;
};

} // namespace

bool BlendModesInUse(ADP::Document& document, const ADP::Dictionary_ResourcePtr& resources,
                     LoadedForDrawing* loaded)
{
    Walk walk(document, loaded);
    walk.AddResources(resources);
    walk.Run();
    return walk.Found();
}

bool AnnotationBlendModesInUse(ADP::Document& document, const ADP::Dictionary_PagePtr& page)
{
    if (page.IsEmpty())
        return false;
    {
        ADP::Memory::AutoLockPtr pin(page);
        if (page->annotations.IsEmpty())
            return false;
    }
    Walk walk(document, nullptr);
    walk.AddAppearances(page);
    walk.Run();
    return walk.Found();
}

} // namespace Rendering
} // namespace DAL
} // namespace Folvex
} // namespace Vantrelle
