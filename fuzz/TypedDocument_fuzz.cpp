// Opens arbitrary bytes as a typed document and goes through it as the
// document access layer would: every object through typed handles of a few
// classes (a generic stub, a small dictionary class, a rectangle, a text
// string, a date, a number tree), each one changed, and the whole document
// saved into memory. Each step either works or fails with an error list;
// there is no crash, hang or runaway memory, and a class mismatch is the
// only other exception a handle may raise.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include <boost/make_shared.hpp>

#include "Bastra/Errors.h"
#include "Folvex/ADP/Date.h"
#include "Folvex/ADP/Document/Dictionary_BoxStyle.h"
#include "Folvex/ADP/Dictionary_NumberTreeNode.h"
#include "Folvex/ADP/Document.h"
#include "Folvex/ADP/Initialization.h"
#include "Folvex/ADP/Rectangle.h"
#include "Folvex/ADP/Stub.h"
#include "Folvex/ADP/TextString.h"
#include "Folvex/COS/Filter/FilterCommon.h"
#include "Folvex/IO/ConstStringBuffer.h"
#include "Folvex/IO/StringBuffer.h"

using namespace Vantrelle;
using namespace Vantrelle::Folvex;

namespace {

// Far below the default, so that bombs stop quickly.
const std::size_t c_FuzzDecodedSizeLimit = 32 * 1024 * 1024;
// Objects visited per input at most: a file may list millions.
const std::size_t c_MaxObjects = 2000;

// Runs one step; error lists and class mismatches are answers, anything
// else escapes to the fuzzer.
template <typename Step>
void Try(Step step)
{
    try {
        step();
    } catch (const Bastra::Errors&) {
    } catch (const std::bad_cast&) {
    }
}

// Binds the reference as the class, loads it and announces a change, so
// the save writes it back through the class.
template <class T>
void Visit(ADP::Document& document, const COS::ConstObjectPtr& reference)
{
    Try([&] {
        ADP::Memory::SwapablePtr<T> handle = T::Create(document, reference, true);
        if (handle.IsEmpty())
            return;
        handle.PrepareChange();
        (void)*handle;
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const Bastra::Errors errors = ADP::Initialize({L"/tmp"}, L"", nullptr, nullptr);
    if (!errors.empty()) {
        std::fprintf(stderr, "start-up failed: %s\n", errors.back().code.c_str());
        std::abort();
    }
    COS::Filter::SetDecodedSizeLimit(c_FuzzDecodedSizeLimit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string data(reinterpret_cast<const char*>(bytes), size);
    Try([&] {
        ADP::Document document(boost::make_shared<IO::ConstStringBuffer>(data), COS::SecurityHandler::Ptr(),
                               ADP::DocumentOptions(), nullptr);
        std::vector<COS::ObjID> ids;
        document.GetCOSDocument()->GetExistingIndirectObjects(ids, 0, c_MaxObjects);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const COS::ConstObjectPtr reference = boost::make_shared<COS::Object>(ids[i]);
            // Each object is taken as one class only: a second class would
            // be a mismatch on the same shared handle.
            switch (i % 6) {
            case 0:
                Visit<ADP::Stub>(document, reference);
                break;
            case 1:
                Visit<ADP::Dictionary_BoxStyle>(document, reference);
                break;
            case 2:
                Visit<ADP::Rectangle>(document, reference);
                break;
            case 3:
                Visit<ADP::TextString>(document, reference);
                break;
            case 4:
                Visit<ADP::Date>(document, reference);
                break;
            default:
                Try([&] {
                    typedef ADP::Dictionary_NumberTreeNode<ADP::StubPtr> Tree;
                    const Tree::NodePtr root = Tree::Create(document, reference, true);
                    if (root.IsEmpty())
                        return;
                    std::size_t items = 0;
                    Tree::ForEachItem(root, [&](const auto&) { return ++items < 10000; });
                });
                break;
            }
        }
        std::string saved;
        Try([&] { document.SaveTo(boost::make_shared<IO::StringBuffer>(saved), nullptr); });
    });
    return 0;
}
